// The demo project as make-demo writes it, written once per test process
// into a temporary folder that tests copy their projects from.
#pragma once

#include <filesystem>

// The folder of the demo project written by the make-demo program at
// `makeDemoProgram` (the first call writes it; a failure fails the test).
const std::filesystem::path& DemoTemplate(const char* makeDemoProgram);
