// The launcher update: the launcher of the family set-up fetched from the publisher's
// download server (or from the installer table of the database server) when the version
// the installer offers differs from the one last put in place, and the HTTP download of a
// file into the program folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

// Accepts or rejects a fetched file by the SHA-256 digest of its bytes (raw, 32 bytes).
using TFileVerifier = std::function<bool(const QByteArray& sha256)>;

// The file `FileName` in the program folder below `SubFolder` ("null" counts as empty;
// either slash separates folders); empty when the name is not a bare file name or the
// folder would lead out of the program folder (absolute, a drive, a ".." part).
QString ProgramFolderFile(const QString& SubFolder, const QString& FileName);

// Downloads FileName from the install folder of the download server ("PUBLISHER.INI"
// [Server] DownloadServer) into the program folder below SubFolder; the address ends in
// the bare file name. The body goes into a working file beside the target, which takes
// the target's place only when a plausible file arrived whole (and, with a verifier, only
// when the verifier accepts it): on every failure a file already there stays as it was.
// Bodies over 64 MB are refused as soon as they are announced (or arrive); a set Cancel
// flag ends the transfer within a tenth of a second.
bool DownloadFile(const QString& FileName, const QString& SubFolder, const TFileVerifier& Verify = {},
                  const std::atomic<bool>* Cancel = nullptr);

// Puts the launcher of the version in "Installing.INI" in place, unless that version is
// the one recorded in "SETTINGS.INI". Only a file whose digest is the one the installer
// recorded beside the version replaces the launcher; any failure ends the update quietly
// and leaves the version unrecorded, so the next start tries again.
// A row of the installer table must name the launcher itself ("RivadedoZA.exe", no
// control character in it or its folder); the version is recorded only when the program
// folder's launcher was replaced. Runs on the calling thread and blocks it.
void UpdateLauncher();

// The same update on a thread of its own, started from the GUI thread: the settings files
// are read before it starts and the version recorded on the GUI thread when it has
// finished, so the window that starts it is never held. Nothing starts while one runs.
void StartLauncherUpdate();
bool LauncherUpdateRunning();
// Cancels a running update and waits for its thread (at the end of the program); a
// cancelled update records nothing.
void StopLauncherUpdate();

// The launcher that started this program may take a few seconds to let go of its file: it
// is tried this many rounds of about a second each (5) before the update gives up. A
// setting so that the test of a launcher that stays locked need not sit them all out.
extern int LockedLauncherRounds;
