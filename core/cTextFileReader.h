#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A whole text file split into lines (without their line ends). Empty lines between line
// ends disappear; a missing file gives no lines.
class cTextFileReader {
public:
    explicit cTextFileReader(const std::string& path);
    cTextFileReader(const char* data, size_t size) { SplitLines(data, size); }

    // Replaces the lines with those of data: a CR or LF ends a line, and the CR and LF bytes
    // after it are skipped; a last line without a line end is kept when not empty.
    void SplitLines(const char* data, size_t size);

    const std::vector<std::string>& GetLines() const { return mLines; }
    // The caller's walk over the lines, starting at the first.
    bool AtEnd() const { return mCurrent >= mLines.size(); }
    const std::string& GetLine() const { return mLines[mCurrent]; }
    void Next() { ++mCurrent; }

private:
    std::vector<std::string> mLines;
    size_t mCurrent = 0;
};
