// The launcher update: the launcher of the family set-up fetched from the publisher's
// download server (or from the installer table of the database server) when the version
// the installer offers differs from the one last put in place, and the HTTP download of a
// file into the program folder.
#pragma once

#include <QByteArray>
#include <QString>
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
bool DownloadFile(const QString& FileName, const QString& SubFolder, const TFileVerifier& Verify = {});

// Puts the launcher of the version in "Installing.INI" in place, unless that version is
// the one recorded in "SETTINGS.INI". Only a file whose digest is the one the installer
// recorded beside the version replaces the launcher; any failure ends the update quietly
// and leaves the version unrecorded, so the next start tries again.
void UpdateLauncher();
