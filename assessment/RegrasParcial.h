#pragma once
// The rules of a partial assessment's period, in the order its save checks them: inside the
// principal's period, not the principal's period itself, start not after end. The overlap with
// another partial of the company is the database's question (ParcialSobreposta.sql).

#include "base/DateTime.h"

#include <QString>

#include <optional>

namespace assessment {

// The message of the first rule the partial period breaks, or nothing when it keeps them all.
std::optional<QString> periodoParcialInvalido(const base::DateTime& principalInicio, const base::DateTime& principalFim,
                                              const base::DateTime& inicio, const base::DateTime& fim);

} // namespace assessment
