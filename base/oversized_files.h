// Files refused as larger than their format can hold (platform/files.h) are
// named in the report.
#pragma once

// Points the files' oversized-file sink at the report: each refused file
// becomes the line "<path> : larger than N bytes" (ReportLoadFailure).
void ReportOversizedFiles();
