#pragma once
// A company month on a fresh test database and the layout-018 writer run over it.

#include "efdfixtures/EfdFixtures.h"
#include "testdb/TestDatabase.h"

#include "efd/engine/Run.h"
#include "efd/layouts/Layouts.h"

#include "efdcheck/EfdFileChecker.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

namespace efdtest {

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            end = bytes.size();
        out.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

inline const efdcheck::EfdGuide& guide018()
{
    static const efdcheck::EfdGuide g = efdcheck::EfdGuide::load(KELVO_TEST_DATA "/efd/guide", "018");
    return g;
}

class Layout018Fixture : public ::testing::Test {
protected:
    Layout018Fixture() { freshDatabase(); }

    // A new empty database for the test (the previous one is dropped).
    void freshDatabase()
    {
        base_.reset();
        base_ = std::make_unique<testdb::TestDatabase>();
        applyStandIn(base_->conn());
    }
    testdb::TestDatabase& db() { return *base_; }

    std::string path(const char* name = "efd.txt") const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    efd::Inputs inputs(const std::string& target) const
    {
        efd::Inputs in;
        in.company = month.company;
        in.assessment = month.assessment;
        in.start = month.start;
        in.end = month.end;
        in.path = target;
        return in;
    }

    // A successful run of layout 018; the file's bytes.
    std::string write(efd::OptionValues options = {}, const char* name = "efd.txt")
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        efd::Run run(base_->conn(), efd::layout("018"), inputs(path(name)), options, ui::Dialogs::instance());
        run.execute();
        return readBytes(path(name));
    }

    // The file's findings against the official tables of its layout and the period.
    std::string findings(const std::string& bytes, const char* code = "018") const
    {
        const efdcheck::EfdGuide g = std::string(code) == "018" ? guide018()
                                                                : efdcheck::EfdGuide::load(KELVO_TEST_DATA "/efd/guide", code);
        return efdcheck::describe(efdcheck::checkFile(g, bytes, {ddmmyyyy(month.start), ddmmyyyy(month.end)}));
    }

    std::unique_ptr<testdb::TestDatabase> base_;
    Month month;
    QTemporaryDir dir;
};

} // namespace efdtest
