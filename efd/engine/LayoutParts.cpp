/*
 * Builds the values that layout declarations are assembled from. The step factories go through
 * stepOf, which joins a name to one alternative of Step::What and leaves the step's other members
 * at their defaults. emptyBlock builds on blockOf and openingOf, and openingOf binds the question
 * of data to the block's own rule, answered at run time.
 */
#include "efd/engine/LayoutParts.h"

#include <utility>

namespace efd {

namespace {

Step stepOf(std::string name, Step::What what)
{
    Step s;
    s.name = std::move(name);
    s.what = std::move(what);
    return s;
}

} // namespace

Step clearKeysStep(std::string name, std::vector<int> keys)
{
    return stepOf(std::move(name), Step::ClearKeys{std::move(keys)});
}

Step checkStep(std::string name, Node node, std::string message, Step::Refuse refuse)
{
    return stepOf(std::move(name), Step::Check{std::move(node), refuse, std::move(message)});
}

Step prepassStep(std::string name, std::vector<Node> nodes)
{
    return stepOf(std::move(name), Step::Prepass{std::move(nodes)});
}

Step hookStep(std::string name, std::string hook)
{
    return stepOf(std::move(name), Step::Hook{std::move(hook)});
}

Step commitStep(std::string name) { return stepOf(std::move(name), Step::Commit{}); }

Step reportStep(std::string name, std::string hook)
{
    return stepOf(std::move(name), Step::Report{std::move(hook)});
}

Step noticeStep(std::string name, std::string message)
{
    return stepOf(std::move(name), Step::Notice{std::move(message)});
}

Step blockStep(Block block)
{
    // The letter is read before the block is moved from; letter 'B' names the step "BlocoB".
    std::string name = std::string("Bloco") + block.letter;
    return stepOf(std::move(name), std::move(block));
}

Block blockOf(char letter, Node opening, std::vector<Node> body)
{
    Block b;
    b.letter = letter;
    b.opening = std::move(opening);
    b.body = std::move(body);
    return b;
}

Node openingOf(char letter)
{
    // Letter 'B' gives "B001", hence the query "Q_RegistroB001", of which the two leading columns
    // are written.
    const std::string reg = std::string(1, letter) + "001";
    return node(reg, "Q_Registro" + reg, 2).bind("tem_movimento", run(RunValue::BlockHasData), db::Kind::Int32);
}

Block emptyBlock(char letter)
{
    // The opening is the same node as in a block with data; never() replaces only the rule that
    // tem_movimento is bound from.
    Block b = blockOf(letter, openingOf(letter), {});
    b.hasData = never();
    return b;
}

Bind assessment(const char* param) { return {param, run(RunValue::Assessment), db::Kind::Int32}; }
Bind periodStart() { return {"data_inicial", run(RunValue::PeriodStart), {}}; }
Bind periodEnd() { return {"data_final", run(RunValue::PeriodEnd), {}}; }
Bind company() { return {"codigo_empresa", run(RunValue::Company), db::Kind::Int32}; }

} // namespace efd
