// The participants of the layout-018 file on fixture F1: the substitute registrations of 0015,
// the participants of 0150 with the registration chosen for each, the key lists the pre-passes
// fill (read on the run's own connection, whose lists they are), the pre-pass queries' row sets,
// and what bad input does.

#include "layout018/Layout018Fixture.h"

#include "efd/engine/QueryCatalog.h"


#include "framework/RotinasBanco.h"
#include "textfile/Windows1252.h"
#include "ui/Abort.h"

#include <algorithm>
#include <fstream>
#include <set>

using namespace efd;

namespace {

class Participants018Test : public efdtest::Layout018Fixture {
protected:
    std::string line0150(const std::vector<std::string>& lines, const std::string& code) const
    {
        for (const std::string& l : lines)
            if (l.rfind("|0150|" + code + "|", 0) == 0)
                return l;
        return {};
    }
    // The rows of one of the layout's statements on the fixture's month, fields joined by '|'.
    std::vector<std::string> rowsOf(const char* query, std::vector<std::pair<std::string, db::Value>> extra = {})
    {
        std::vector<std::pair<std::string, db::Value>> p = {{"codigo_empresa", db::Value(month.company)},
                                                            {"id_apuracao_icms", db::Value(month.assessment)},
                                                            {"data_inicial", db::Value(month.start)},
                                                            {"data_final", db::Value(month.end)}};
        const std::string& sql = efd::layout("018").sql->get(query).texts.at(0).sql;
        std::vector<std::pair<std::string, db::Value>> used;
        for (auto& e : extra)
            p.push_back(std::move(e));
        for (auto& [name, v] : p) {
            std::string upper = name, text = sql;
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            std::transform(text.begin(), text.end(), text.begin(), ::toupper);
            if (text.find(":" + upper) != std::string::npos)
                used.emplace_back(name, v);
        }
        return db().rows(sql, used);
    }
    std::vector<std::string> key(int k, const char* column = "NUMERO")
    {
        return db().rows(std::string("SELECT ") + column + " FROM KELVO.CLAUSULA_IN WHERE CHAVE = :k ORDER BY " + column,
                         {{"k", db::Value(k)}});
    }
};

TEST_F(Participants018Test, F1MatchesItsGoldenFileAndTheGuide)
{
    month = efdtest::buildF1(db().conn());
    const std::string bytes = write();
    EXPECT_EQ(findings(bytes), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F1.txt"));
    EXPECT_EQ(write({}, "again.txt"), bytes) << "a second run writes the same bytes";
    std::set<std::string> codes;
    for (const std::string& l : linesOf(bytes, "0150"))
        EXPECT_TRUE(codes.insert(l.substr(6, l.find('|', 6) - 6)).second) << "a participant code twice: " << l;
}

TEST_F(Participants018Test, F1DeclaresOneSubstituteRegistrationPerStateAndTheCompanys)
{
    month = efdtest::buildF1(db().conn());
    const std::string bytes = write();
    // MG has two registrations (the lowest is declared, without its punctuation); PR's belongs to
    // the twin; SP is the company's own; the cousin's registration is not a substitute one.
    EXPECT_EQ(linesOf(bytes, "0015"), (std::vector<std::string>{"|0015|MG|0019888880002|", "|0015|PR|9044000120|",
                                                                 "|0015|SP|110042490114|"}));
}

TEST_F(Participants018Test, F1DeclaresEachParticipantWithTheRegistrationChosenForIt)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> lines = linesOf(write(), "0150");
    auto of = [&](int id) { return line0150(lines, std::to_string(id)); };
    // Left out: a cancelled note's customer, a model-65 consumer, the cousin's customer.
    EXPECT_EQ(of(kCancelado), "");
    EXPECT_EQ(of(kConsumidor), "");
    EXPECT_EQ(of(kPrima), "");
    // A name of 100 characters stays whole.
    EXPECT_EQ(of(kNomeLongo).substr(0, 9 + 100 + 1), "|0150|26|" + std::string(90, 'N') + " Comercial|");
    EXPECT_EQ(of(kIsento), "|0150|27|Comércio Isento Ltda|01058|27000001000192|||3550308||Rua 27|127||Centro|");
    // The producer: a CPF and the property's registration.
    EXPECT_EQ(of(kProdutor), "|0150|28|Antônio Produtor Rural|01058||28000001128|111222333444|3550308||Rua 28|128||Centro|");
    // Abroad: the country's code, no document, no city.
    EXPECT_EQ(of(kEstrangeiro), "|0150|29|Importadora del Plata SA|00639||||||Rua 29|129||Centro|");
    // The note's CPF, not the entity's CNPJ.
    EXPECT_EQ(of(kCpfNaNota).substr(0, 42), "|0150|30|Loja Virtual Ltda|01058||52998224");
    // PE: the entity's registration of today, not the note's; its postcode has no city.
    EXPECT_EQ(of(kPernambuco), "|0150|31|Supermercado Recife Ltda|01058|31000001000160||" +
                                   efdtest::validRegistration("PE", "032141800") + "|||Rua 31|131||Centro|");
    // Both invalid: the entity's is declared and the participant is listed for the warning.
    EXPECT_NE(of(kInvalido), "");
    EXPECT_EQ(key(7), (std::vector<std::string>{std::to_string(kInvalido)}));
    // The participants only the pre-passes bring in, and the agency under its 14-digit code.
    for (int id : {kOperadora, kIntermediador, kExportadora, kTransportador, kMaquinas})
        EXPECT_NE(of(id), "") << id;
    EXPECT_EQ(line0150(lines, kAgencia),
              std::string("|0150|") + kAgencia + "|Banco Central - Agência Sé|01058|" + kAgencia + "|||3550308||||||");
}

TEST_F(Participants018Test, ThePrepassesLeaveTheirKeysForTheLaterBlocks)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    write();
    const std::vector<std::string> k13 = key(13);
    for (int id : {kOperadora, kIntermediador, kExportadora, kTransportador})
        EXPECT_NE(std::find(k13.begin(), k13.end(), std::to_string(id)), k13.end()) << id;
    const std::vector<std::string> k11 = key(11, "CARACTER");
    EXPECT_NE(std::find(k11.begin(), k11.end(), "ARR"), k11.end());
}

TEST_F(Participants018Test, ACarrierCompanyCarryingItsOwnGoodsDeclaresNoCarrier)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    db().execute("UPDATE KELVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'TRAN' WHERE CODIGO_EMPRESA = 1");
    db().execute("UPDATE KELVO_VEN.ENTIDADE SET CPF_CNPJ = '12345678000195' WHERE ID_ENTIDADE = :id",
                 {{"id", db::Value(kTransportador)}});
    EXPECT_EQ(line0150(linesOf(write(), "0150"), std::to_string(kTransportador)), "");
    db().execute("UPDATE KELVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'COME' WHERE CODIGO_EMPRESA = 1");
    EXPECT_NE(line0150(linesOf(write({}, "other.txt"), "0150"), std::to_string(kTransportador)), "");
}

TEST_F(Participants018Test, WithoutTheSettingNoRegistrationIsChecked)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    db().execute("UPDATE KELVO.CONFIG_KELVO SET VALIDAR_INSCRICAO_ESTADUAL = NULL");
    // No library is needed, and the note's registration is declared as it is.
    framework::CaminhoDllInscricao = dir.filePath(QStringLiteral("sem-biblioteca")).toStdString();
    const std::vector<std::string> lines = linesOf(write(), "0150");
    EXPECT_EQ(key(7), std::vector<std::string>{});
    EXPECT_NE(line0150(lines, std::to_string(kPernambuco)).find(
                  "|" + efdtest::validRegistration("PE", "018254300") + "|"),
              std::string::npos);
}

TEST_F(Participants018Test, AMissingRegistrationLibraryFailsTheRunAndLeavesTheFile)
{
    month = efdtest::buildF1(db().conn());
    framework::CaminhoDllInscricao = dir.filePath(QStringLiteral("sem-biblioteca")).toStdString();
    { std::ofstream(path(), std::ios::binary) << "old file"; }
    bool raised = false;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Erro ao tentar gerar o arquivo!"));
        efd::Run run(db().conn(), efd::layout("018"), inputs(path()), {}, ui::Dialogs::instance());
        try {
            run.execute();
        } catch (const std::exception&) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(efdtest::readBytes(path()), "old file");
}

TEST_F(Participants018Test, ACompanyWithoutCnpjDeclaresNoParticipants)
{
    month = efdtest::buildF1(db().conn());
    db().execute("UPDATE KELVO_FIS.EMPRESA SET CGC = NULL WHERE CODIGO_EMPRESA = 1");
    const std::string bytes = write();
    EXPECT_EQ(linesOf(bytes, "0015"), std::vector<std::string>{});
    EXPECT_EQ(linesOf(bytes, "0150"), std::vector<std::string>{});
}

TEST_F(Participants018Test, TheDemoMonthDeclaresItsSubstituteRegistrationsAndEveryCollectedParticipant)
{
    demoMonth(200);
    const std::string bytes = write();
    EXPECT_EQ(findings(bytes), "");
    EXPECT_EQ(write({}, "again.txt"), bytes) << "a second run writes the same bytes";
    std::vector<std::string> states;
    for (const std::string& l : linesOf(bytes, "0015"))
        states.push_back(l.substr(6, 2));
    EXPECT_EQ(states, (std::vector<std::string>{"MG", "PR", "SP"}));
    // Every participant a pre-pass collected is declared, the agency under its 14-digit code.
    std::set<long long> declared;
    for (const std::string& l : linesOf(bytes, "0150"))
        declared.insert(std::stoll(l.substr(6, l.find('|', 6) - 6)));
    const std::vector<std::string> collected = key(13);
    EXPECT_GE(collected.size(), 4u) << "the operator, the marketplace, the agency, the trading company, the carrier";
    for (const std::string& k : collected)
        EXPECT_EQ(declared.count(std::stoll(k)), 1u) << k;
}

TEST_F(Participants018Test, TheValuesAddedPerMunicipalityInBothModes)
{
    month = efdtest::buildF1(db().conn());
    const auto on = [](const char* mode) {
        return std::vector<std::pair<std::string, db::Value>>{{"gera_bloco_1400", db::Value(1)},
                                                              {"lista_unidade_medida", db::Value(std::string(mode))}};
    };
    // The rural producer's entry at the property's city, under the category's IPM code.
    EXPECT_EQ(rowsOf("Q_Registro1400", on("N")), (std::vector<std::string>{"1400|SPDIPAM25|3550308|1250,00|"}));
    EXPECT_EQ(rowsOf("Q_Registro1400", on("S")), (std::vector<std::string>{"1400||||ARR"}));
    EXPECT_EQ(rowsOf("Q_Registro1400", {{"gera_bloco_1400", db::Value(0)}, {"lista_unidade_medida", db::Value(std::string("N"))}}),
              std::vector<std::string>{});
}

TEST_F(Participants018Test, TheCardAndBankReceiptsFollowTheOriginFlags)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    const std::string card = "1601|" + std::to_string(kOperadora) + "|" + std::to_string(kIntermediador) + "|";
    const std::string bank = std::string("1601|") + kAgencia + "||";
    auto firstFields = [](std::vector<std::string> rows) {
        for (std::string& r : rows)
            r = r.substr(0, r.find('|', r.find('|', r.find('|') + 1) + 1) + 1);
        return rows;
    };
    // Receipts of bills ('R') enabled: the cards and the agency (the title's gross value only).
    EXPECT_EQ(firstFields(rowsOf("Q_Registro1601")), (std::vector<std::string>{bank, card}));
    const std::vector<std::string> all = rowsOf("Q_Registro1601");
    EXPECT_EQ(all.at(0), bank + "480,5|0|480,5|191|");
    // Only the manual movements enabled: the agency's 'R' credit is left out.
    db().execute("UPDATE KELVO_FIS.EMPRESA SET MOV_RECEBER_1601 = 0, MOV_MANUAIS_1601 = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(firstFields(rowsOf("Q_Registro1601")), (std::vector<std::string>{card}));
    // A movement typed in the bank ('B') counts its own value.
    db().execute("UPDATE KELVO_FIN.MOVIMENTO_BANCARIO SET ORIGEM = 'B' WHERE SEQUENCIAL_MOVIMENTO = 1");
    EXPECT_EQ(rowsOf("Q_Registro1601").at(0), bank + "980,5|0|980,5|191|");
    // The register off: nothing.
    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_1601 = 0 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(rowsOf("Q_Registro1601"), std::vector<std::string>{});
}

TEST_F(Participants018Test, TheExportsByBillOfLadingOrClearanceAndTheirIndirectEntries)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    EXPECT_EQ(rowsOf("Q_Registro1100").size(), 1u) << "the bill of lading is of the 22nd";
    // By clearance date, the 25th: still in the month; moved to the next month, none.
    db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET UTILIZA_DATA_AVERBACAO_1100 = 1");
    EXPECT_EQ(rowsOf("Q_Registro1100").size(), 1u);
    db().execute("UPDATE KELVO_VEN.INVOICE SET DATA_AVERBACAO_SD = :d", {{"d", db::Value(month.end.addDays(3))}});
    EXPECT_EQ(rowsOf("Q_Registro1100"), std::vector<std::string>{});
    db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET UTILIZA_DATA_AVERBACAO_1100 = 0");
    // The file's run collects the indirect export's supplier and its unit only under NAT_EXP 1.
    write();
    const std::vector<std::string> k13 = key(13);
    EXPECT_NE(std::find(k13.begin(), k13.end(), std::to_string(kExportadora)), k13.end());
    const std::vector<std::string> k11 = key(11, "CARACTER");
    EXPECT_NE(std::find(k11.begin(), k11.end(), "CX"), k11.end());
    db().execute("UPDATE KELVO_VEN.CONTAINER SET EXPORTACAO_INDIRETA = 0");
    write({}, "direct.txt");
    const std::vector<std::string> direct13 = key(13), direct11 = key(11, "CARACTER");
    EXPECT_EQ(std::find(direct13.begin(), direct13.end(), std::to_string(kExportadora)), direct13.end());
    EXPECT_EQ(std::find(direct11.begin(), direct11.end(), "CX"), direct11.end());
}

TEST_F(Participants018Test, AParticipantOfTheKeysWhosePostcodeHasNoCityHasNoMunicipality)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn());
    db().execute("UPDATE KELVO_VEN.ENTIDADE SET CEP = '99999999', CODIGO_MUNICIPIO = NULL WHERE ID_ENTIDADE = :id",
                 {{"id", db::Value(kOperadora)}});
    const std::string bytes = write();
    EXPECT_EQ(findings(bytes), "");
    EXPECT_EQ(line0150(linesOf(bytes, "0150"), std::to_string(kOperadora)),
              "|0150|40|Operadora de Cartões SA|01058|40000001000150||" + efdtest::validRegistration("SP", "523456789000") +
                  "|||Rua 40|140||Centro|");
}

} // namespace
