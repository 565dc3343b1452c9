#pragma once
#include <string>

class cObject;

// The extras pages of the main menu: concept art and wallpapers shown one graphics at a time,
// the shown wallpaper put on the desktop (copied into the player's Documents folder first) and
// the chosen music track copied there. All callbacks answer true and do nothing when their page
// object is missing.

// The index of the first visible graphics of pages; -1 when none is (or there is no object).
int ShownPage(const cObject* pages);
// Shows the page after (next) or before the shown one, wrapping around; with none shown, next
// shows the first page and previous the last. Every other page fades out.
void FlipPages(cObject* pages, bool next);

// The game's folder under the player's Documents folder, and a folder inside it ("Wallpapers",
// "Music"), made when missing; empty when it cannot be made.
std::string ExtrasFolder(const std::string& name);

bool NextConceptArt(int eventArgument, cObject* target);
bool PrevConceptArt(int eventArgument, cObject* target);
bool NextWallpaper(int eventArgument, cObject* target);
bool PrevWallpaper(int eventArgument, cObject* target);
// Copies the shown wallpaper and asks the desktop to show it. Each attempt clears
// "$wallpaper_set" and "$wallpaper_failed", then sets "$wallpaper_set" (with the confirmation
// in "wallpaper_set_dlg") only when the desktop took the picture, and "$wallpaper_failed"
// (with "WALLPAPER_FAILED" naming the copy in "wallpaper_failed_dlg", its folder named as the
// confirmations name theirs) when the copy was made but the desktop refused it.
bool SetWallpaper(int eventArgument, cObject* target);
bool SaveMusic(int eventArgument, cObject* target);
