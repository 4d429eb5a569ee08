#pragma once
// TF_ApuracaoICMSInserirInfoAdicional ("Detalhes Informações Adicionais"): the additional
// information of an ICMS adjustment entry (the current row of the entry editor's Q_Adicional): a
// collection document or a legal process with its origin and description. Saving writes the entry
// first when it is new or changed, in the same transaction.

#include "framework/DetailGrid5.h"

namespace ui {
class DBEdit;
class DBMemo;
class DBRadioGroup;
}

namespace assessment {

class TF_ApuracaoICMSInserirCadHistorico;

class TF_ApuracaoICMSInserirInfoAdicional : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoICMSInserirInfoAdicional(TF_ApuracaoICMSInserirCadHistorico* AOwner);
    ~TF_ApuracaoICMSInserirInfoAdicional() override;

    void B_GravaClick() override;

    ui::DBEdit* edtDocumentoArrecadacao = nullptr;
    ui::DBEdit* edtNumeroProcesso = nullptr;
    ui::DBRadioGroup* rdgOrigemProcesso = nullptr;
    ui::DBEdit* edtDescricao = nullptr;
    ui::DBMemo* memoDescricaoComplementar = nullptr;

private:
    TF_ApuracaoICMSInserirCadHistorico* editor_;
};

extern TF_ApuracaoICMSInserirInfoAdicional* F_ApuracaoICMSInserirInfoAdicional;

} // namespace assessment
