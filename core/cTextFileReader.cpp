/*
 * Reads the whole file through TFile and splits it into lines; SplitLines also resets the walk, so
 * GetLine starts at the first line.
 */
#include "core/cTextFileReader.h"

#include "framework/TFile.h"

cTextFileReader::cTextFileReader(const std::string& path) {
    std::string data;
    if (GX50::TFile::ReadAll(path, data)) SplitLines(data.data(), data.size());
}

void cTextFileReader::SplitLines(const char* data, size_t size) {
    mLines.clear();
    mCurrent = 0;
    std::string line;
    size_t i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            mLines.push_back(line);
            line.clear();
            while (i < size && (data[i] == '\r' || data[i] == '\n')) ++i;
            continue;
        }
        line += c;
        ++i;
    }
    if (!line.empty()) mLines.push_back(line);
}
