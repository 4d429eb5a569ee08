/*
 * Builds nodes and searches node trees. The free functions fill a Node according to its sort and
 * hand it over in a NodeSpec, whose bind calls append to it until it is converted back to a Node.
 * Block::find, Step::nodes and findNode return pointers into the tree they are given, so those
 * hold only while that tree is neither moved nor changed.
 */
#include "efd/engine/Node.h"

#include "efd/engine/Layout.h"

#include <utility>

namespace efd {

const char* cursorName(Cursor cursor)
{
    switch (cursor) {
    case Cursor::Reopen: return "reopen";
    case Cursor::Kept: return "kept";
    case Cursor::Rewind: return "rewind";
    case Cursor::Buffered: return "buffered";
    }
    return "?";
}

namespace {

std::string registerOf(const std::string& id)
{
    // Without a separator find_first_of gives npos and substr keeps the whole id, so "C100" stays
    // "C100".
    return id.substr(0, id.find_first_of("_."));
}

} // namespace

NodeSpec& NodeSpec::bind(Bind b)
{
    node_.binds.push_back(std::move(b));
    return *this;
}

NodeSpec& NodeSpec::bind(std::string param, Src from, std::optional<db::Kind> as)
{
    return bind(Bind{std::move(param), std::move(from), as});
}

NodeSpec node(std::string id, std::string query, int fields)
{
    Node n;
    // Derived first, because the next line moves the id away.
    n.reg = registerOf(id);
    n.id = std::move(id);
    n.query = std::move(query);
    if (fields > 0) {
        n.fields.kind = Fields::Kind::Count;
        n.fields.count = fields;
    } else {
        n.fields.kind = Fields::Kind::UpToEndMarker;
    }
    return NodeSpec(std::move(n));
}

KeyEffect textAndNumber(int key, Src text, Src number, Cond when)
{
    KeyEffect k;
    k.key = key;
    k.value = std::move(text);
    k.when = std::move(when);
    k.as = KeyEffect::As::TextAndNumber;
    k.number = std::move(number);
    return k;
}

NodeSpec handLine(std::string id, std::string hook)
{
    Node n;
    n.reg = registerOf(id);
    n.id = std::move(id);
    n.fields.kind = Fields::Kind::Hand;
    n.fields.hand = std::move(hook);
    return NodeSpec(std::move(n));
}

NodeSpec clearKeys(std::string id, std::vector<int> keys)
{
    Node n;
    n.id = std::move(id);
    // The register code stays empty, as this node writes no line.
    n.write = false;
    n.registered = false;
    n.clearKeys = std::move(keys);
    return NodeSpec(std::move(n));
}

const Node* Block::find(std::string_view id) const
{
    // Looks through the body only, not the opening or the closing.
    for (const Node& top : body)
        if (const Node* n = findNode(top, id))
            return n;
    return nullptr;
}

std::vector<const Node*> Step::nodes() const
{
    std::vector<const Node*> out;
    if (const Check* c = as<Check>())
        out.push_back(&c->node);
    if (const Prepass* p = as<Prepass>())
        for (const Node& n : p->nodes)
            out.push_back(&n);
    return out;
}

const Node* findNode(const Node& root, std::string_view id)
{
    // Depth first, a node before its children; the first match wins.
    if (root.id == id)
        return &root;
    for (const Node& c : root.children)
        if (const Node* f = findNode(c, id))
            return f;
    return nullptr;
}

} // namespace efd
