#include "core/IncludeTextReader.h"

#include "core/cTextFileReader.h"
#include "framework/TFile.h"
#include "framework/kvWriteDbg.h"

#include <algorithm>

struct IncludeTextReader::ParseState {
    struct Open {
        GX50::TFile::Identity file;
        std::string path;  // as given to the reader, for the log
    };
    bool inSection = false;
    // Files being read, outermost first: an include of one of them would never end.
    std::vector<Open> open;
};

namespace {

// The text between the first pair of double quotes after "#include", read as
// "#include%*[^\"]\"%[^\"]" would: at least one character before the quote and at least
// one inside it; an unclosed quote runs to the end of the line.
bool IncludeName(const std::string& line, size_t at, std::string& name) {
    size_t i = at + 8;  // after "#include"
    const size_t quote = line.find('"', i);
    if (quote == std::string::npos || quote == i) return false;
    const size_t end = line.find('"', quote + 1);
    name = line.substr(quote + 1, end == std::string::npos ? std::string::npos : end - quote - 1);
    return !name.empty();
}

} // namespace

IncludeTextReader::IncludeTextReader(const std::string& path) {
    ParseState state;
    ParseFile(path, state, 0);
    mSection = 0;
    mEntry = 0;
}

void IncludeTextReader::ParseFile(const std::string& path, ParseState& state, int depth) {
    // The cycle check goes by the file on disk, however the include names it: under names of
    // their own, the spellings and links of one file that includes itself multiply its reads
    // with every name. A name the resolver refuses (logged there) or cannot find adds nothing.
    GX50::TFile::Identity id;
    if (!GX50::TFile::Identify(path, id)) return;
    if (std::any_of(state.open.begin(), state.open.end(), [&](const ParseState::Open& o) { return o.file == id; })) {
        kvWriteDbgLine(state.open.back().path + ": include of \"" + path + "\" would read a file already being read; skipped");
        return;
    }
    if (depth > kMaxIncludeDepth) {
        kvWriteDbgLine(state.open.back().path + ": includes nested deeper than " + std::to_string(kMaxIncludeDepth) +
                       " at \"" + path + "\"; skipped");
        return;
    }
    cTextFileReader file(path);
    state.open.push_back({id, path});
    for (const std::string& line : file.GetLines()) ParseLine(line, state, depth);
    state.open.pop_back();
}

void IncludeTextReader::ParseLine(const std::string& line, ParseState& state, int depth) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == ';') return;
    if (line.compare(start, 8, "#include") == 0) {
        std::string name;
        if (IncludeName(line, start, name)) ParseFile(name, state, depth + 1);
        return;
    }
    if (line[start] == '[') {
        const size_t close = line.find(']', start + 1);
        Section section;
        section.name = line.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        mSections.push_back(std::move(section));
        state.inSection = true;
        return;
    }
    if (!state.inSection) return;
    const size_t keyEnd = std::min(line.find_first_of(" =", start), line.size());
    Entry entry;
    entry.key = line.substr(start, keyEnd - start);
    const size_t valueStart = std::min(line.find_first_not_of(" =", keyEnd), line.size());
    const size_t valueEnd = std::min(line.find(';', valueStart), line.size());
    entry.value = line.substr(valueStart, valueEnd - valueStart);
    mSections.back().entries.push_back(std::move(entry));
}

bool IncludeTextReader::FindSection(const std::string& name) {
    for (size_t i = 0; i < mSections.size(); ++i) {
        if (mSections[i].name == name) {
            mSection = i;
            mEntry = 0;
            return true;
        }
    }
    return false;
}

bool IncludeTextReader::BeginEntries() {
    mEntry = 0;
    return mSection < mSections.size();
}

bool IncludeTextReader::AtEntriesEnd() const { return CurrentEntry() == nullptr; }

const IncludeTextReader::Entry* IncludeTextReader::CurrentEntry() const {
    if (mSection >= mSections.size() || mEntry >= mSections[mSection].entries.size()) return nullptr;
    return &mSections[mSection].entries[mEntry];
}

std::string IncludeTextReader::GetKey() const {
    const Entry* entry = CurrentEntry();
    return entry ? entry->key : std::string();
}

std::string IncludeTextReader::GetValue() const {
    const Entry* entry = CurrentEntry();
    return entry ? entry->value : std::string();
}
