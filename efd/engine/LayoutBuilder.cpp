/*
 * Holds one Layout value and applies each edit to it at once, so a later call sees the result of
 * the earlier ones and the order of calls matters. NodeEdit and BlockEdit keep only the builder
 * and an id or letter, and look their target up again on every call. A lookup that fails adds a
 * message to the builder's error list and leaves the layout as it was, so a chain of edits runs on
 * and can gather several errors. Single nodes are reached by `find`, while edits that add, drop or
 * move siblings go through `place`, which yields the list that holds the node.
 */
#include "efd/engine/LayoutBuilder.h"

#include "db/Connection.h"

#include <algorithm>
#include <utility>

namespace efd {

namespace {

// Depth first, the node itself before its children, so with a repeated id the first in document
// order wins. Being a template on the node type, one body serves both the const and the mutable
// search.
template <class NodeT>
NodeT* findNode(NodeT& n, std::string_view id)
{
    if (n.id == id)
        return &n;
    for (auto& c : n.children)
        if (NodeT* f = findNode(c, id))
            return f;
    return nullptr;
}

template <class NodeT, class StepT>
NodeT* findInStep(StepT& s, std::string_view id)
{
    if (auto* c = s.template as<Step::Check>())
        if (NodeT* f = findNode(c->node, id))
            return f;
    if (auto* p = s.template as<Step::Prepass>())
        for (auto& n : p->nodes)
            if (NodeT* f = findNode(n, id))
                return f;
    auto* b = s.block();
    if (!b)
        return nullptr;
    if (NodeT* f = findNode(b->opening, id))
        return f;
    for (auto& n : b->body)
        if (NodeT* f = findNode(n, id))
            return f;
    // `closing` counts as part of the layout only when the block closes through it; for other
    // kinds of close its id is not found.
    if (b->close == Block::Close::ViaQuery)
        if (NodeT* f = findNode(b->closing, id))
            return f;
    return nullptr;
}

template <class NodeT, class Steps>
NodeT* findInSteps(Steps& steps, std::string_view id)
{
    for (auto& s : steps)
        if (NodeT* f = findInStep<NodeT>(s, id))
            return f;
    return nullptr;
}

// Finds the vector that directly holds the node, at whatever depth, because erasing or inserting a
// sibling needs the list and not just the node. `where` and `index` are written only when the
// result is true.
bool placeIn(std::vector<Node>& list, std::string_view id, std::vector<Node>*& where, std::size_t& index)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) {
            where = &list;
            index = i;
            return true;
        }
        if (placeIn(list[i].children, id, where, index))
            return true;
    }
    return false;
}

// Parameter names match without regard to case, so "Chave" and "CHAVE" are one bind.
bool sameParam(std::string_view a, std::string_view b) { return db::upper(a) == db::upper(b); }

} // namespace

Node* LayoutBuilder::find(std::vector<Step>& steps, std::string_view id)
{
    return findInSteps<Node>(steps, id);
}

const Node* LayoutBuilder::find(const std::vector<Step>& steps, std::string_view id)
{
    return findInSteps<const Node>(steps, id);
}

LayoutBuilder::LayoutBuilder(std::string code)
{
    layout_.code = std::move(code);
}

LayoutBuilder::LayoutBuilder(std::string code, const Layout& base) : layout_(base)
{
    layout_.base = base.code;
    layout_.code = std::move(code);
    // The base's options, steps and `sqlFrom` are inherited, but these three belong to the
    // resolved base; the registry sets them anew for this layout.
    layout_.sql.reset();
    layout_.sqlFolder.clear();
    layout_.hooks = nullptr;
}

void LayoutBuilder::error(std::string message)
{
    errors_.push_back("layout " + layout_.code + ": " + std::move(message));
}

LayoutBuilder& LayoutBuilder::step(Step s)
{
    layout_.steps.push_back(std::move(s));
    return *this;
}

// Searches narrower than `find`: only pre-pass nodes and block bodies, with their subtrees. A
// check's node, an opening or a closing is a single member and sits in no list, so it can be
// edited but not removed or moved. The result points into the layout and holds only until that
// list changes.
LayoutBuilder::Place LayoutBuilder::place(std::string_view id)
{
    Place p;
    for (Step& s : layout_.steps) {
        if (Step::Prepass* pre = s.as<Step::Prepass>(); pre && placeIn(pre->nodes, id, p.list, p.index))
            return p;
        if (Block* b = s.block(); b && placeIn(b->body, id, p.list, p.index))
            return p;
    }
    return {};
}

LayoutBuilder& LayoutBuilder::remove(std::string_view id)
{
    Place p = place(id);
    if (!p.list) {
        error("remove: unknown node " + std::string(id));
        return *this;
    }
    p.list->erase(p.list->begin() + static_cast<std::ptrdiff_t>(p.index));
    // `openFirst` refers to nodes by id, so the removed id is dropped there too; otherwise a block
    // would still ask to open a node that is gone.
    for (Step& s : layout_.steps)
        if (Block* b = s.block())
            b->openFirst.erase(std::remove(b->openFirst.begin(), b->openFirst.end(), id), b->openFirst.end());
    return *this;
}

LayoutBuilder& LayoutBuilder::insertAfter(std::string_view id, Node n)
{
    Place p = place(id);
    if (!p.list) {
        error("insertAfter: unknown node " + std::string(id));
        return *this;
    }
    // The new node becomes the next sibling, after the whole subtree of `id`, and not its child.
    p.list->insert(p.list->begin() + static_cast<std::ptrdiff_t>(p.index + 1), std::move(n));
    return *this;
}

LayoutBuilder& LayoutBuilder::insertChild(std::string_view parent, Node n, std::string_view after)
{
    // Uses `find`, so the parent may also be an opening, a closing or a check's node.
    Node* target = find(layout_.steps, parent);
    if (!target) {
        error("insertChild: unknown node " + std::string(parent));
        return *this;
    }
    auto& kids = target->children;
    if (after.empty()) {
        kids.push_back(std::move(n));
        return *this;
    }
    // Only direct children are compared; a deeper descendant named in `after` is reported as an
    // error.
    auto it = std::find_if(kids.begin(), kids.end(), [&](const Node& c) { return c.id == after; });
    if (it == kids.end()) {
        error("insertChild: " + std::string(parent) + " has no child " + std::string(after));
        return *this;
    }
    kids.insert(it + 1, std::move(n));
    return *this;
}

Block* LayoutBuilder::findBlock(char letter)
{
    for (Step& s : layout_.steps)
        if (Block* b = s.block(); b && b->letter == letter)
            return b;
    return nullptr;
}

LayoutBuilder& LayoutBuilder::replaceBlock(char letter, Block block)
{
    if (Block* b = findBlock(letter))
        *b = std::move(block);
    else
        error(std::string("replaceBlock: no block ") + letter);
    return *this;
}

// Records the error itself and returns end(), so callers only have to test for end() before they
// touch the iterator. `what` is the name of the calling override, for the message.
std::vector<Step>::iterator LayoutBuilder::stepNamed(std::string_view name, const char* what)
{
    auto it = std::find_if(layout_.steps.begin(), layout_.steps.end(), [&](const Step& s) { return s.name == name; });
    if (it == layout_.steps.end())
        error(std::string(what) + ": unknown step " + std::string(name));
    return it;
}

// The name is replaced along with the rest, so later overrides must use the name that `st`
// carries.
LayoutBuilder& LayoutBuilder::replaceStep(std::string_view name, Step st)
{
    if (auto it = stepNamed(name, "replaceStep"); it != layout_.steps.end())
        *it = std::move(st);
    return *this;
}

LayoutBuilder& LayoutBuilder::insertStepBefore(std::string_view name, Step st)
{
    if (auto it = stepNamed(name, "insertStepBefore"); it != layout_.steps.end())
        layout_.steps.insert(it, std::move(st));
    return *this;
}

LayoutBuilder& LayoutBuilder::insertStepAfter(std::string_view name, Step st)
{
    // `it + 1` may be end(), which inserts after the last step.
    if (auto it = stepNamed(name, "insertStepAfter"); it != layout_.steps.end())
        layout_.steps.insert(it + 1, std::move(st));
    return *this;
}

LayoutBuilder& LayoutBuilder::removeStep(std::string_view name)
{
    if (auto it = stepNamed(name, "removeStep"); it != layout_.steps.end())
        layout_.steps.erase(it);
    return *this;
}

LayoutBuilder& LayoutBuilder::stepWhen(std::string_view name, Cond when)
{
    if (auto it = stepNamed(name, "stepWhen"); it != layout_.steps.end())
        it->when = std::move(when);
    return *this;
}

// Looked up on each call rather than kept as a pointer, since inserting or removing steps between
// two edits can move the blocks in memory.
Block* BlockEdit::target(const char* what)
{
    Block* b = b_->findBlock(letter_);
    if (!b)
        b_->error(std::string(what) + ": no block " + letter_);
    return b;
}

BlockEdit& BlockEdit::hasData(Cond when)
{
    if (Block* b = target("hasData"))
        b->hasData = std::move(when);
    return *this;
}

BlockEdit& BlockEdit::openFirst(std::vector<std::string> ids)
{
    if (Block* b = target("openFirst"))
        b->openFirst = std::move(ids);
    return *this;
}

BlockEdit& BlockEdit::addOpenFirst(std::string id)
{
    // An id already listed keeps its place; it is not moved to the end.
    if (Block* b = target("addOpenFirst"); b && std::find(b->openFirst.begin(), b->openFirst.end(), id) == b->openFirst.end())
        b->openFirst.push_back(std::move(id));
    return *this;
}

BlockEdit& BlockEdit::dropOpenFirst(std::string_view id)
{
    Block* b = target("dropOpenFirst");
    if (!b)
        return *this;
    auto it = std::find(b->openFirst.begin(), b->openFirst.end(), id);
    // Unlike adding an id twice, dropping one that is not listed is an error, so an override that
    // no longer has any effect shows up.
    if (it == b->openFirst.end())
        b_->error(std::string("dropOpenFirst: block ") + letter_ + " does not open " + std::string(id) + " first");
    else
        b->openFirst.erase(it);
    return *this;
}

LayoutBuilder& LayoutBuilder::sqlFrom(std::string_view query, std::string_view layout)
{
    // A second call for the same query replaces the first, including an entry copied from the
    // base.
    layout_.sqlFrom[std::string(query)] = std::string(layout);
    return *this;
}

// Goes by id on each call, so the edit still finds its node after the node was moved or its list
// was reallocated.
Node* NodeEdit::target(const char* what)
{
    Node* n = LayoutBuilder::find(b_->layout_.steps, id_);
    if (!n)
        b_->error(std::string(what) + ": unknown node " + id_);
    return n;
}

NodeEdit& NodeEdit::fields(int count)
{
    if (Node* n = target("fields")) {
        // A positive count fixes the number of fields: 37 gives Count with 37. Zero or less
        // selects the end marker and stores 0, which is how fieldsToEndMarker works.
        n->fields.kind = count > 0 ? Fields::Kind::Count : Fields::Kind::UpToEndMarker;
        n->fields.count = count > 0 ? count : 0;
    }
    return *this;
}

NodeEdit& NodeEdit::fieldsToEndMarker() { return fields(0); }

NodeEdit& NodeEdit::rows(Rows r)
{
    if (Node* n = target("rows"))
        n->rows = r;
    return *this;
}

NodeEdit& NodeEdit::cursor(Cursor c)
{
    if (Node* n = target("cursor"))
        n->cursor = c;
    return *this;
}

NodeEdit& NodeEdit::when(Cond c)
{
    if (Node* n = target("when"))
        n->when = std::move(c);
    return *this;
}

NodeEdit& NodeEdit::bind(Bind bind)
{
    Node* n = target("bind");
    if (!n)
        return *this;
    for (Bind& existing : n->binds)
        if (sameParam(existing.param, bind.param)) {
            // The whole bind is replaced, source and kind included, but it keeps its position
            // among the node's binds.
            existing = std::move(bind);
            return *this;
        }
    n->binds.push_back(std::move(bind));
    return *this;
}

NodeEdit& NodeEdit::bind(std::string param, Src from, std::optional<db::Kind> as)
{
    return bind(Bind{std::move(param), std::move(from), as});
}

NodeEdit& NodeEdit::unbind(std::string_view param)
{
    Node* n = target("unbind");
    if (!n)
        return *this;
    auto it = std::find_if(n->binds.begin(), n->binds.end(), [&](const Bind& b) { return sameParam(b.param, param); });
    if (it == n->binds.end())
        b_->error("unbind: node " + id_ + " has no bind " + std::string(param));
    else
        n->binds.erase(it);
    return *this;
}

NodeEdit& NodeEdit::emptyFallback(std::vector<Bind> binds)
{
    // Replaces the whole list; nothing is merged with the inherited binds as `bind` does.
    if (Node* n = target("emptyFallback"))
        n->emptyFallback = std::move(binds);
    return *this;
}

NodeEdit& NodeEdit::query(std::string q)
{
    if (Node* n = target("query"))
        n->query = std::move(q);
    return *this;
}

NodeEdit& NodeEdit::countAs(std::string reg)
{
    // Changes only `reg`; the id stays, so later edits still address the node by its old id.
    if (Node* n = target("countAs"))
        n->reg = std::move(reg);
    return *this;
}

NodeEdit& NodeEdit::beforeOpen(std::string hook)
{
    if (Node* n = target("beforeOpen"))
        n->beforeOpen = std::move(hook);
    return *this;
}

NodeEdit& NodeEdit::afterRow(std::string hook)
{
    if (Node* n = target("afterRow"))
        n->afterRow = std::move(hook);
    return *this;
}

NodeEdit& NodeEdit::keys(std::vector<KeyEffect> k)
{
    if (Node* n = target("keys"))
        n->keys = std::move(k);
    return *this;
}

// Reorders within one list only, so the node keeps its parent. Both lookups come before any
// change, so an error leaves the list intact.
NodeEdit& NodeEdit::moveAfter(std::string_view sibling)
{
    LayoutBuilder::Place p = b_->place(id_);
    if (!p.list) {
        b_->error("moveAfter: unknown node " + id_);
        return *this;
    }
    auto& list = *p.list;
    auto sib = std::find_if(list.begin(), list.end(), [&](const Node& n) { return n.id == sibling; });
    if (sib == list.end()) {
        b_->error("moveAfter: " + std::string(sibling) + " is no sibling of " + id_);
        return *this;
    }
    Node moved = std::move(list[p.index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(p.index));
    // Erasing shifts the later nodes and invalidates `sib`, so it is searched again. With A, B, C
    // and A moved after C, the erase leaves B, C; C is now at index 1 and A goes in at 2, giving
    // B, C, A.
    sib = std::find_if(list.begin(), list.end(), [&](const Node& n) { return n.id == sibling; });
    list.insert(sib + 1, std::move(moved));
    return *this;
}

} // namespace efd
