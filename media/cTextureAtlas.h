#pragma once
#include <string>
#include <vector>

// Which image paths live inside an atlas texture, and where.
//
// An image folder may hold an "atlas.xml" naming, for each logical image of the folder, the
// atlas texture that contains it and its rectangle there. Folders are read lazily, the first
// time an image of theirs is looked up; Clear forgets them all so that they are read again.
//
// "atlas.xml": element "root", one element per image below it with "id" (the image's file name
// relative to the folder), "source" (the atlas texture's file name relative to the folder) and
// "x", "y", "w", "h" (ints, default 0).
class cTextureAtlas {
public:
    struct stEntry {
        std::string id;      // folder + "id"
        std::string source;  // folder + "source"
        int left = 0;
        int top = 0;
        int right = 0;   // x + w
        int bottom = 0;  // y + h
    };

    cTextureAtlas();

    // On a hit, path becomes the atlas texture's path and rect the image's (left, top, right,
    // bottom) in it; true. On a miss both are left as they were; false. Ids compare exactly
    // (case and separators included).
    bool Lookup(std::string& path, int rect[4]);
    // Forgets every entry and every loaded folder.
    void Clear();
    // Reads folder + "atlas.xml" and appends its entries. False when the file is missing, does
    // not parse or has no "root"; nothing is appended then.
    bool LoadFolder(const std::string& folder);

    const std::vector<stEntry>& GetEntries() const { return mEntries; }

private:
    static bool FindIn(const std::vector<stEntry>& entries, size_t from, const std::string& path,
                       size_t* index);

    std::vector<stEntry> mEntries;
    std::string mFolder;  // the folder of the lookup in progress
    std::vector<std::string> mLoadedFolders;
};
