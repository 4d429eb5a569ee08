#pragma once
// A company month on a fresh test database and the layout-018 writer run over it.

#include "efdfixtures/EfdFixtures.h"
#include "testdb/TestDatabase.h"

#include "database/demo/Gerador.h"
#include "efd/engine/Run.h"
#include "efd/layouts/Layouts.h"
#include "efd/report/RB_Inscricao.h"

#include "efdcheck/EfdFileChecker.h"
#include "framework/RotinasBanco.h"
#include "testsupport/DialogScript.h"
#include "testsupport/Golden.h"
#include "textfile/Windows1252.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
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

// The project's golden comparison of an EFD file; a difference also names the register of the
// first differing line and the field (and column) where it starts.
inline ::testing::AssertionResult matchesEfdGolden(const std::string& bytes, const std::string& golden)
{
    ::testing::AssertionResult r = testsupport::matchesGolden(bytes, golden);
    if (r)
        return r;
    const std::vector<std::string> want = linesOf(readBytes(std::string(KELVO_TEST_DATA) + "/" + golden));
    const std::vector<std::string> got = linesOf(bytes);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : std::string();
        const std::string g = i < got.size() ? got[i] : std::string();
        if (w == g)
            continue;
        std::size_t col = 0;
        while (col < w.size() && col < g.size() && w[col] == g[col])
            ++col;
        const std::string& line = g.empty() ? w : g;
        const std::string reg = line.size() > 5 ? line.substr(1, line.find('|', 1) - 1) : std::string("?");
        const long field = std::count(line.begin(), line.begin() + static_cast<long>(std::min(col, line.size())), '|');
        return r << "\n  register " << reg << ", field " << field << ", column " << col + 1 << " of line " << i + 1;
    }
    return r;
}

inline const efdcheck::EfdGuide& guide018()
{
    static const efdcheck::EfdGuide g = efdcheck::EfdGuide::load(KELVO_TEST_DATA "/efd/guide", "018");
    return g;
}

class Layout018Fixture : public ::testing::Test {
protected:
    // The runs load the state-registration library from the folder it is built in, as the module
    // libraries' folder holds it in the product.
    Layout018Fixture()
    {
        framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
        freshDatabase();
    }
    ~Layout018Fixture() override { framework::CaminhoDllInscricao.clear(); }

    // A new empty database for the test (the previous one is dropped).
    void freshDatabase()
    {
        base_.reset();
        base_ = std::make_unique<testdb::TestDatabase>();
    }
    testdb::TestDatabase& db() { return *base_; }

    // The demo of `notas` documents with its month (June 2024 of company 1) closed by the product's
    // close, taken as the fixture's month.
    void demoMonth(int notas)
    {
        database::demo::Opcoes opcoes;
        opcoes.notas = notas;
        opcoes.fechaMes = true;
        database::demo::geraDemo(db().conn(), opcoes);
        const db::Value id = db().scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                         "AND DATA_INICIAL = DATE '2024-06-01' AND DATA_FINAL = DATE '2024-06-30' "
                                         "AND DATA_FECHAMENTO IS NOT NULL");
        ASSERT_FALSE(id.isNull());
        month.company = 1;
        month.assessment = id.toInt();
        month.start = base::DateTime::fromParts(2024, 6, 1);
        month.end = base::DateTime::fromParts(2024, 6, 30);
    }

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

    // A successful run of layout 018; the file's bytes. The inconsistencies it finds are kept as
    // the console writes them (report), not asked about.
    std::string write(efd::OptionValues options = {}, const char* name = "efd.txt")
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        efd::Run run(base_->conn(), efd::layout("018"), inputs(path(name)), options, ui::Dialogs::instance());
        std::ostringstream found;
        run.setReportOutput(&found);
        run.execute();
        report = found.str();
        return readBytes(path(name));
    }

    // The lines of one register, in file order, as UTF-8.
    std::vector<std::string> linesOf(const std::string& bytes, const std::string& reg) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|" + reg + "|", 0) == 0)
                out.push_back(l);
        return out;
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
    std::string report; // the inconsistencies of the last write, as text
    QTemporaryDir dir;
};

} // namespace efdtest
