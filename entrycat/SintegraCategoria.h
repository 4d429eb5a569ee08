#pragma once
// The tab "Sintegra" of the category detail: a box per record the category writes, and the record
// types of the records that have them, enabled with their record's box.

#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"

#include <QObject>

namespace entrycat {

class SintegraCategoria : public QObject {
    Q_OBJECT
public:
    explicit SintegraCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe);

    void constroiSintegra();

    // The Sintegra record types follow their record's box.
    void tiposSintegra();

private:
    TF_Categoria_Nota_Entrada_Detalhe& d_;
};

} // namespace entrycat
