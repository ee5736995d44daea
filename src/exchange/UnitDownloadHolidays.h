// The holidays download of the calendar tab: the public holidays and transferred days of
// the publisher's server added to the local tables where no local row has their date.
#pragma once

// Reads `holiday` and `chday` of the server on a connection of its own, made for the
// download on a thread of its own while the window goes on being painted, and adds, in one
// local transaction, every server row whose date no local row describes; local rows are
// never changed. A server row that holds no valid date is skipped. When the server cannot
// be reached or a statement fails, the user is told and nothing is added. True when the
// download ran through.
bool DownloadHolidays();
