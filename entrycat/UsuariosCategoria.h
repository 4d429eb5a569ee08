#pragma once
// The tab "Usuários" of the category detail: the database users allowed to use the category (rows
// written at once by bound statements).

#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"

#include <QObject>

namespace entrycat {

class UsuariosCategoria : public QObject {
    Q_OBJECT
public:
    explicit UsuariosCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe);

    void constroiUsuarios();
    void chkUtilizaPermissaoUsuarioClick();
    void btnAdicionaClick();
    void btnExcluiClick();

private:
    TF_Categoria_Nota_Entrada_Detalhe& d_;
};

} // namespace entrycat
