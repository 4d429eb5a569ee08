#pragma once

#include <string_view>

// One rule per state. Each function receives the registration with its separators removed: only
// digits, except SP, whose rural producer numbers keep their leading "P".
namespace inscricao::estados {

bool ac(std::string_view d);
bool al(std::string_view d);
bool ap(std::string_view d);
bool am(std::string_view d);
bool ba(std::string_view d);
bool ce(std::string_view d);
bool df(std::string_view d);
bool es(std::string_view d);
bool go(std::string_view d);
bool ma(std::string_view d);
bool mt(std::string_view d);
bool ms(std::string_view d);
bool mg(std::string_view d);
bool pa(std::string_view d);
bool pb(std::string_view d);
bool pr(std::string_view d);
bool pe(std::string_view d);
bool pi(std::string_view d);
bool rj(std::string_view d);
bool rn(std::string_view d);
bool rs(std::string_view d);
bool ro(std::string_view d);
bool rr(std::string_view d);
bool sc(std::string_view d);
bool sp(std::string_view d);
bool se(std::string_view d);
bool to(std::string_view d);

}
