#pragma once
// Where the player's list files live. Beside the program, as always, wherever the player may
// write there (the build folder, a per-user install). A program folder the player cannot write
// (an install for every user) keeps the bundled lists only: each player's own copies live in
// the user's data folder, and a copy there is read instead of the bundled list.
//
// Only the lists the game writes, and the lists read with them, go through here; the facts and
// aliases files are read from the program folder alone.

#include <QString>

class ListLocation {
public:
    // Both folders end with '/'. An empty userDir keeps every list beside the program.
    ListLocation(QString programDir, QString userDir) : m_programDir(std::move(programDir)), m_userDir(std::move(userDir)) {}

    // The program folder and the user's data folder of this user and this program, chosen by
    // ListsBesideProgram.
    static ListLocation ForProgram(const QString& programDir);

    // The copy to read: the user's, where there is one, else the one beside the program.
    QString readPath(const QString& fileName) const;
    // Where a save writes the list.
    QString writePath(const QString& fileName) const;
    bool perUser() const { return !m_userDir.isEmpty(); }
    const QString& userDir() const { return m_userDir; }

private:
    QString m_programDir;
    QString m_userDir;
};

// Whether this user keeps the lists in the program folder: the folder and the city list in it
// (where there is one) can be written, and the folder is not under /usr, which belongs to the
// system's packages even where root could write it. A folder that does not exist counts as the
// program's: nothing is moved elsewhere because of a broken path.
bool ListsBesideProgram(const QString& programDir, const QString& cityListName);
