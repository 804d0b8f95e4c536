// datadump --census FOLDER: which flow command kinds, flow triggers and
// item command kinds a project uses, over its common palette and every
// stage file of data\stg4\ (every version), wherever they occur: character
// flows, item commands, and the flows that commands carry.
//
// The report is text: "stage files: N, and the common palette", then one
// section per family: "flow commands: N of 36
// used", a line per kind used with the number of files that use it, then
// "missing:" and the kinds not used. The current folder is the project's,
// whose database, settings and common palette are loaded (the stages are
// read against them).
#pragma once

#include <string>

// The census, or false with the reason (a stage file that cannot be read or
// is damaged, no data\stg4 folder).
bool TakeCensus(std::string& report, std::string& error);
