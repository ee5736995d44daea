// The holidays download of the calendar tab: the public holidays and transferred days of
// the publisher's server added to the local tables where no local row has their date.
#pragma once

class QObject;
class TMySQL51Connection;
class TServerQuery;

// Reads `holiday` and `chday` of the server through the main window's own server
// connection and adds, in one local transaction, every server row whose date no local row
// describes; local rows are never changed. A server row that holds no valid date is
// skipped. When the server cannot be reached or a statement fails, the user is told and
// nothing is added. True when the download ran through.
bool DownloadHolidays();

// The main window's server connection and query ("MySQL51ConnectionServ",
// "SQLQueryServ"), made on first use as children of the window.
TMySQL51Connection* MainServerConnection(QObject* mainWindow);
TServerQuery* MainServerQuery(QObject* mainWindow);
