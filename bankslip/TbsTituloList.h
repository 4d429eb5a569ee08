#pragma once
// A list that owns its titles: it frees a title when it is removed or replaced, and all of them
// when the list is cleared or destroyed.

#include "bankslip/TbsTitulo.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace bankslip {

class TbsTituloList {
public:
    TbsTituloList() = default;
    TbsTituloList(const TbsTituloList&) = delete;
    TbsTituloList& operator=(const TbsTituloList&) = delete;

    // Appends a NEW title with the values of ATitulo (TbsTitulo::Assign) and returns its index;
    // ATitulo stays the caller's.
    int Add(const TbsTitulo& ATitulo);
    // Inserts the title itself at `indice` (0 to Count()); the list owns it from then on.
    void Insert(int indice, std::unique_ptr<TbsTitulo> ATitulo);

    int Count() const { return static_cast<int>(titulos_.size()); }
    // The title at `indice`; an index outside 0 to Count() - 1 is refused.
    TbsTitulo& Items(int indice) const;
    TbsTitulo& operator[](int indice) const { return Items(indice); }
    // Stores the title itself at `indice` and frees the one it replaces.
    void SetItem(int indice, std::unique_ptr<TbsTitulo> ATitulo);

    // The position of that very title, -1 when it is not in the list.
    int IndexOf(const TbsTitulo* ATitulo) const;
    // Removes and frees that title; returns its former position, or -1 (freeing nothing) when it
    // is not in the list.
    int Remove(const TbsTitulo* ATitulo);
    void Delete(int indice);
    void Clear() { titulos_.clear(); }

    // The first position from `inicio` on whose title is exactly a T (`exato`) or a T or a class
    // derived from it; -1 when there is none or `inicio` is not below Count().
    template <class T>
    int FindInstanceOf(bool exato = true, int inicio = 0) const
    {
        for (int i = inicio < 0 ? 0 : inicio; i < Count(); ++i) {
            const TbsTitulo& t = *titulos_[static_cast<std::size_t>(i)];
            if (exato ? typeid(t) == typeid(T) : dynamic_cast<const T*>(&t) != nullptr)
                return i;
        }
        return -1;
    }

private:
    void exigirIndice(int indice, int limite) const;
    static void exigirTitulo(const TbsTitulo* titulo);

    std::vector<std::unique_ptr<TbsTitulo>> titulos_;
};

} // namespace bankslip
