/*
 * Fills the handler registry with one entry per supported bank. Each step builds a description
 * from a handler type and its class name, then passes it to the registry. Lookups by bank code,
 * such as the one TbsBanco::Nome makes, depend on this having run first. The calls run one after
 * another inside a single guarded block, so whether a bank is available depends on the calls
 * before it having succeeded.
 */
#include "bankslip/RegistroBancos.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/bancos/Bancos.h"

#include <exception>
#include <iostream>

namespace bankslip {

void RegistrarBancos() noexcept
{
    // The function is noexcept, so an exception that left it would end the program; it is caught
    // here instead. Entries made before the exception stay, and those after it are not reached.
    try {
        RegistrarClasse(DescreverClasse<TbsBanco707>("TbsBanco707"));
        RegistrarClasse(DescreverClasse<TbsBanco237>("TbsBanco237"));
        RegistrarClasse(DescreverClasse<TbsBanco001>("TbsBanco001"));
        RegistrarClasse(DescreverClasse<TbsBanco004>("TbsBanco004"));
        RegistrarClasse(DescreverClasse<TbsBanco275>("TbsBanco275"));
        RegistrarClasse(DescreverClasse<TbsBanco356>("TbsBanco356"));
        RegistrarClasse(DescreverClasse<TbsBanco033>("TbsBanco033"));
        RegistrarClasse(DescreverClasse<TbsBanco341>("TbsBanco341"));
        RegistrarClasse(DescreverClasse<TbsBanco453>("TbsBanco453"));
        RegistrarClasse(DescreverClasse<TbsBanco422>("TbsBanco422"));
        RegistrarClasse(DescreverClasse<TbsBanco399>("TbsBanco399"));
        RegistrarClasse(DescreverClasse<TbsBanco479>("TbsBanco479"));
        RegistrarClasse(DescreverClasse<TbsBanco409>("TbsBanco409"));
        RegistrarClasse(DescreverClasse<TbsBanco347>("TbsBanco347"));
        RegistrarClasse(DescreverClasse<TbsBanco653>("TbsBanco653"));
        RegistrarClasse(DescreverClasse<TbsBanco745>("TbsBanco745"));
        RegistrarClasse(DescreverClasse<TbsBanco748>("TbsBanco748"));
        RegistrarClasse(DescreverClasse<TbsBanco756>("TbsBanco756"));
        RegistrarClasse(DescreverClasse<TbsBanco104>("TbsBanco104"));
        RegistrarClasse(DescreverClasse<TbsBanco246>("TbsBanco246"));
        RegistrarClasse(DescreverClasse<TbsBanco212>("TbsBanco212"));
        RegistrarClasse(DescreverClasse<TbsBanco643>("TbsBanco643"));
        RegistrarClasse(DescreverClasse<TbsBanco224>("TbsBanco224"));
        RegistrarClasse(DescreverClasse<TbsBanco021>("TbsBanco021"));
        RegistrarClasse(DescreverClasse<TbsBanco604>("TbsBanco604"));
        RegistrarClasse(DescreverClasse<TbsBanco329>("TbsBanco329"));
        RegistrarClasse(DescreverClasse<TbsBanco457>("TbsBanco457"));
        RegistrarClasse(DescreverClasse<TbsBanco094>("TbsBanco094"));
    } catch (const std::exception& e) {
        // The load goes on after this message; a bank that was not reached fails later, when an
        // operation asks for its handler.
        std::cerr << "Bank handlers not registered: " << e.what() << '\n';
    }
}

} // namespace bankslip
