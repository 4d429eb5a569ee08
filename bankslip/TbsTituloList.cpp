/*
 * Keeps titles through unique_ptr, so positions shift on insertion and removal but a title's
 * address does not. The public methods that take an index check it before they touch the vector.
 */
#include "bankslip/TbsTituloList.h"

#include "bankslip/Erro.h"

#include <algorithm>

namespace bankslip {

void TbsTituloList::exigirIndice(int indice, int limite) const
{
    // The limit itself is allowed: Insert passes Count() to permit appending, the others Count() -
    // 1, which is -1 for an empty list and refuses every index.
    if (indice < 0 || indice > limite)
        Falhar("Índice da lista de títulos fora dos limites (%d)", {std::to_string(indice)});
}

void TbsTituloList::exigirTitulo(const TbsTitulo* titulo)
{
    if (!titulo)
        Falhar("A lista de títulos só guarda títulos", {});
}

int TbsTituloList::Add(const TbsTitulo& ATitulo)
{
    // The copy is a plain TbsTitulo even when ATitulo is of a derived class; Insert and SetItem
    // keep the object's own class.
    auto copia = std::make_unique<TbsTitulo>();
    copia->Assign(ATitulo);
    titulos_.push_back(std::move(copia));
    return Count() - 1;
}

void TbsTituloList::Insert(int indice, std::unique_ptr<TbsTitulo> ATitulo)
{
    exigirIndice(indice, Count());
    // Refusing null here lets Items and FindInstanceOf dereference entries without a test.
    exigirTitulo(ATitulo.get());
    titulos_.insert(titulos_.begin() + indice, std::move(ATitulo));
}

TbsTitulo& TbsTituloList::Items(int indice) const
{
    exigirIndice(indice, Count() - 1);
    return *titulos_[static_cast<std::size_t>(indice)];
}

void TbsTituloList::SetItem(int indice, std::unique_ptr<TbsTitulo> ATitulo)
{
    exigirIndice(indice, Count() - 1);
    exigirTitulo(ATitulo.get());
    titulos_[static_cast<std::size_t>(indice)] = std::move(ATitulo);
}

int TbsTituloList::IndexOf(const TbsTitulo* ATitulo) const
{
    // Compares addresses, not values, so an equal copy is not found.
    const auto it = std::find_if(titulos_.begin(), titulos_.end(), [&](const auto& t) { return t.get() == ATitulo; });
    return it == titulos_.end() ? -1 : static_cast<int>(it - titulos_.begin());
}

int TbsTituloList::Remove(const TbsTitulo* ATitulo)
{
    const int indice = IndexOf(ATitulo);
    if (indice >= 0)
        titulos_.erase(titulos_.begin() + indice);
    return indice;
}

void TbsTituloList::Delete(int indice)
{
    exigirIndice(indice, Count() - 1);
    titulos_.erase(titulos_.begin() + indice);
}

} // namespace bankslip
