/*
 * Runs make-demo only on the first call, into a folder that lives for the whole process; later
 * calls skip the run, repeat its success check, and return the same path.
 */
#include "support/demo_template.h"

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_folder.h"

const std::filesystem::path& DemoTemplate(const char* makeDemoProgram) {
  static TempFolder folder;
  static const bool written = [makeDemoProgram] {
    const ProgramResult result = RunProgram(makeDemoProgram, {(folder / "demo").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0;
  }();
  EXPECT_TRUE(written);
  static const std::filesystem::path path = folder / "demo";
  return path;
}
