#pragma once
// Recursive file search by name masks.
//
// Within one folder the matching files come first, then each sub-folder is
// searched the same way (depth first). Files and sub-folders are each taken in
// name order without regard to letter case, so the result does not depend on
// the order in which the file system happens to list a folder. Names match
// the masks without regard to letter case.
//
// The search follows symbolic links but enters every real folder only once,
// so links that point back up the tree cannot make it loop. Folders it cannot
// read are skipped silently, as are names that cannot be represented as a
// path the rest of the program can open.

#include <QString>
#include <QStringList>

#include <functional>

class TFindFile {
public:
    // The folder to search.
    QString Location;
    // Masks separated by ";", with the wildcards "*" and "?". "*.*" and an
    // empty mask list match every name.
    QString FileMask;
    // Search the sub-folders at any depth.
    bool Subdirectories = true;
    // Leave out the folders that hold a saved web page's own files: beside a
    // page Name.htm or Name.html the folders Name_files and Name-Dateien (as
    // browsers save a page) and Name (letter case ignored). A folder of that
    // name with no page beside it is searched.
    bool SkipPageFolders = false;

    // Called once for every folder that is searched, before its matching
    // files are appended to Files: the folder's path and the names of all
    // regular files in it (matching or not), sorted as the results are.
    std::function<void(const QString& Folder, const QStringList& FileNames)> OnFolder;

    // The full paths of the matching files, filled by Search.
    QStringList Files;

    // Clears Files and searches Location. A missing Location finds nothing.
    void Search();
};

// Whether Name matches one of the ";"-separated masks (letter case ignored).
bool MatchesMaskList(const QString& Name, const QString& Masks);

// The order of names within one folder: letters compared as upper case, as
// the file systems of the platform the catalogues come from sort them.
bool FileNameLess(const QString& A, const QString& B);
