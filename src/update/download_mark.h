// The mark a download keeps in the update folder, which tells a start what the folder holds: a download
// in progress (the mark is locked by the process that downloads), a new version downloaded whole and not
// yet installed (the mark says so, written to the disk before the new version is started, with the count of
// the starts that the installed program's starts made of it since), or leftovers of
// a download that was killed or failed (an unlocked mark that does not say so; no mark at all when the
// folder is what an install leaves).
#pragma once

#include <string>

enum class DownloadState {
    None,       // no mark
    InProgress, // another process downloads, or its lock cannot be tested
    Downloaded, // a whole new version waits to be installed
    Abandoned,  // a download that did not end in a whole new version
};

// Held by the download: creates the mark in the update folder (code-page path ending in "/") and locks it
// until the object goes, or the process ends. A mark that was not marked downloaded goes with the object.
class DownloadMark {
public:
    explicit DownloadMark(const std::string& updateDir);
    ~DownloadMark();
    DownloadMark(const DownloadMark&) = delete;
    DownloadMark& operator=(const DownloadMark&) = delete;

    // Marks the update folder as holding a whole new version, flushed to the disk with the folder: 0, or
    // the errno of what failed (the mark could not be made, a full disk, ...).
    int MarkDownloaded();

private:
    std::string dir_;
    int fd_ = -1;
    int error_ = 0;
    bool downloaded_ = false;
};

// What the update folder's mark says; a start asks under the folder's lock. For a new version downloaded
// whole, `starts` (when given) receives how many times a start has started it to install itself.
DownloadState ReadDownloadState(const std::string& updateDir, int* starts = nullptr);

// Counts one more start of the downloaded new version in the mark, `starts` in all, written to the disk with
// the folder in one step before that start (a start needs the folder's lock and a mark that says
// downloaded); 0, or the errno of what failed.
int CountDownloadedVersionStart(const std::string& updateDir, int starts);

// Removes the mark: its update was taken over by the install, or is given up.
void RemoveDownloadMark(const std::string& updateDir);
