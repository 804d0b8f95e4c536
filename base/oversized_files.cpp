/*
 * Installs a sink so that each file the platform layer refuses as oversized becomes a report line.
 */
#include "base/oversized_files.h"

#include <string>
#include <string_view>

#include "base/report.h"
#include "platform/files.h"

void ReportOversizedFiles() {
  platform::SetOversizedFileSink([](std::string_view path, std::string_view reason) {
    ReportLoadFailure(std::string(path).c_str(), std::string(reason).c_str());
  });
}
