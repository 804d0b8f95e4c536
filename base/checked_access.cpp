#include "base/checked_access.h"

#include "base/close_request.h"
#include "base/report.h"

LookupListener g_pLookupListener = nullptr;

// One cause, whatever the index: a damaged list read element by element
// reports a bounded number of lines.
void ReportBadIndex(const char* kind, int index, std::size_t count, std::size_t elementSize) {
  ReportLogF("err %s[%d] ( %d , %d )", kind, index, static_cast<int>(count), static_cast<int>(elementSize));
  RequestMainWindowCloseForError();
}
