// Folders of this run in the temporary folder (the office's private profile, a printout's
// working copies). Each is marked as this run's while the run lives, goes when its owner
// lets it go or the program ends, however it ends, and one left behind by a run that is
// gone (killed, crashed) is removed at the next start.
#pragma once

#include <QString>

class TOwnedTempDir
{
  public:
    // "<temporary folder>/<prefix>XXXXXX", readable by its owner only.
    explicit TOwnedTempDir(const QString& prefix);
    ~TOwnedTempDir();
    TOwnedTempDir(const TOwnedTempDir&) = delete;
    TOwnedTempDir& operator=(const TOwnedTempDir&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // The folder and all in it removed now (the destructor does it otherwise).
    void remove();

  private:
    QString m_path;
    int m_mark = -1; // the held lock that marks the folder as this run's
};

// Removes the program's folders ("tabel-…") in the temporary folder whose run has ended;
// folders of a run that still lives, of another user, or not made this way are kept.
void RemoveStaleTempFolders();
// Removes every folder of this run at once (the program ending on a signal). Safe to call
// from any thread.
void RemoveOwnedTempFolders();
