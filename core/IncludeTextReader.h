#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Reads the sectioned text format of the engine's own ".ini" files:
//   [Section]            opens a section (names may repeat; each is its own section)
//   key = value ; note   an entry of the open section; lines before the first section are dropped
//   ; comment            ignored, as are empty lines
//   #include "file"      reads that file here, into the section open at this line
// A missing file or include adds nothing, nor does a name the path resolver refuses (logged
// there). Include cycles (one file on disk under any spelling, link or other name) and nesting
// deeper than kMaxIncludeDepth are logged and skipped.
class IncludeTextReader {
public:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    static constexpr int kMaxIncludeDepth = 16;

    explicit IncludeTextReader(const std::string& path);

    // Makes the first section named exactly name current; false (current unchanged) if none.
    bool FindSection(const std::string& name);
    // Moves to the first entry of the current section; false when there is no current section.
    bool BeginEntries();
    bool AtEntriesEnd() const;
    void NextEntry() { ++mEntry; }
    // The current entry's key and value ("" past the end).
    std::string GetKey() const;
    std::string GetValue() const;

    const std::vector<Section>& GetSections() const { return mSections; }

private:
    struct ParseState;
    void ParseFile(const std::string& path, ParseState& state, int depth);
    void ParseLine(const std::string& line, ParseState& state, int depth);
    const Entry* CurrentEntry() const;

    std::vector<Section> mSections;
    size_t mSection = 0;  // mSections.size() = none
    size_t mEntry = 0;
};
