#pragma once
// Golden files: a text a test produced (a declaration file, a report dump) compared byte for byte
// with a file under tests/data/. A difference fails with the first differing line: its number,
// the column (byte) where it first differs, the expected line and the line produced, with
// carriage returns and bytes outside printable ASCII shown escaped ("\r", "\xE7"), and the whole
// produced text is left in the build tree (golden-actual/<same path>) for a diff. A missing golden
// file fails.
//
// To rewrite golden files on purpose, after checking that the new output is right, run the tests
// with KELVO_UPDATE_GOLDEN=1: each golden file that differs or is missing is then written from
// the produced text (and the test passes, saying so). Nothing is ever rewritten otherwise.
//
//   EXPECT_TRUE(testsupport::matchesGolden(texto, "efd/017/arquivo.txt"));
//   EXPECT_TRUE(testsupport::fileMatchesGolden(caminhoGerado, "gia/gia.prf"));

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// `golden` relative to tests/data.
::testing::AssertionResult matchesGolden(std::string_view produced, const std::string& golden);
// The produced file read whole, in binary; a missing produced file fails.
::testing::AssertionResult fileMatchesGolden(const std::filesystem::path& produced, const std::string& golden);

// The comparison itself, with the golden file and the folder for the produced copy given.
::testing::AssertionResult compareWithGolden(std::string_view produced, const std::filesystem::path& goldenPath,
                                             const std::filesystem::path& actualCopy);

// A line as the messages show it: printable ASCII as is, "\r", "\t", "\\" and "\xNN" otherwise.
std::string visibleLine(std::string_view line);

} // namespace testsupport
