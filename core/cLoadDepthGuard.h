#pragma once
#include "framework/XmlSafety.h"

// Counts how deep a recursive loader is nested, through a counter the loader owns (loading
// is single-threaded). A parsed text never nests deeper than GX50::kMaxXmlDepth, but a tree
// joined from several files (templates naming templates) can; past that depth the loader
// skips the element instead of recursing on towards a stack overflow.
class cLoadDepthGuard {
public:
    explicit cLoadDepthGuard(int& depth) : mDepth(depth) { ++mDepth; }
    ~cLoadDepthGuard() { --mDepth; }
    cLoadDepthGuard(const cLoadDepthGuard&) = delete;
    cLoadDepthGuard& operator=(const cLoadDepthGuard&) = delete;

    bool IsTooDeep() const { return mDepth > GX50::kMaxXmlDepth; }

private:
    int& mDepth;
};
