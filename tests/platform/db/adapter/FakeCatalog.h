#pragma once
// A catalog with the suite's schemas and a handful of routines of each kind, for adapter tests.

#include "db/SqlAdapter.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FakeCatalog : public db::SqlCatalog {
public:
    bool isSchema(std::string_view name) const override { return schemas_.count(std::string(name)) != 0; }

    db::RoutineKind routineKind(std::string_view qualifiedName) const override
    {
        auto it = routines_.find(std::string(qualifiedName));
        return it == routines_.end() ? db::RoutineKind::None : it->second;
    }

    // One table with bounded numbers: KELVO_FIS.VALORES (ID NUMBER(9), NOME VARCHAR2(40),
    // VALOR NUMBER(15,2)).
    std::vector<db::ColumnScale> tableColumns(std::string_view table) const override
    {
        if (table != "KELVO_FIS.VALORES")
            return {};
        return {{"ID", 9, 0}, {"NOME", 0, 0}, {"VALOR", 15, 2}};
    }

    void addRoutine(std::string name, db::RoutineKind kind) { routines_[std::move(name)] = kind; }

private:
    std::set<std::string> schemas_{"KELVO",    "KELVO_FIS", "KELVO_VEN", "KELVO_MAT", "KELVO_NFE", "KELVO_FIN",
                                   "KELVO_PCP", "KELVO_PEC", "KELVO_PDV", "KELVO_GER", "KELVO_COOP"};
    std::map<std::string, db::RoutineKind> routines_{
        {"KELVO.PKG_KELVO.GET_EMPRESA", db::RoutineKind::Function},
        {"KELVO.PKG_KELVO.GET_NO_INSERT", db::RoutineKind::Function},
        {"KELVO.PKG_ERRO.MENSAGEM_ERRO", db::RoutineKind::Function},
        {"KELVO.FN_FORMATA", db::RoutineKind::Function},
        {"KELVO.PKG_KELVO.SET_EMPRESA", db::RoutineKind::Procedure},
        {"KELVO.SET_NLS_PARAMETERS", db::RoutineKind::Procedure},
        {"KELVO_FIS.PKG_APURACAO.LISTA_PERIODOS", db::RoutineKind::Pipelined},
        {"KELVO_FIS.PKG_APURACAO.PERIODO_ATUAL", db::RoutineKind::Pipelined},
    };
};
