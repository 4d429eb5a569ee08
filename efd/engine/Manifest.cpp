/*
 * Prints a resolved layout as tab-separated text. Lines starting with # give the options first,
 * then a header row names eight columns, and the steps follow in their stored order with their
 * nodes beneath them. step() prints one step and hands its top nodes to node(), which recurses
 * through the children and extends the path. Both append to one stream, so the order of the calls
 * is the order of the output.
 */
#include "efd/engine/Manifest.h"

#include "efd/engine/QueryCatalog.h"

#include <sstream>

namespace efd {

namespace {

// {1, 2, 5} gives "1,2,5"; an empty list gives an empty string.
std::string joinInts(const std::vector<int>& v)
{
    std::string t;
    for (std::size_t i = 0; i < v.size(); ++i)
        t += (i ? "," : "") + std::to_string(v[i]);
    return t;
}

// A bind reads param=source, followed by " as " and the kind only when a kind was set; one without
// it, such as periodStart(), shows none.
std::string bindsText(const std::vector<Bind>& binds)
{
    std::string t;
    for (const Bind& b : binds) {
        if (!t.empty())
            t += "; ";
        t += b.param + "=" + b.from.text();
        if (b.as)
            t += std::string(" as ") + db::kindName(*b.as);
    }
    return t;
}

const char* asName(KeyEffect::As as)
{
    switch (as) {
    case KeyEffect::As::Number: return "number";
    case KeyEffect::As::Text: return "text";
    case KeyEffect::As::TextAndNumber: return "text+number";
    }
    return "?";
}

// Serves one print: the stream is never emptied, and the layout is held by reference and must
// outlive the printer.
class Printer {
public:
    explicit Printer(const Layout& l) : l_(l) {}

    std::string print()
    {
        out_ << "# layout " << l_.code << " (base " << (l_.base.empty() ? "-" : l_.base) << ")\n";
        // An empty rule is shown as the layout's own code.
        out_ << "# cod_ver\t" << (l_.opt.codVerRule.empty() ? l_.code : l_.opt.codVerRule) << "\n";
        out_ << "# trim\t" << (l_.opt.trim == Trim::Values ? "values" : "as-is") << "\n";
        out_ << "# frame\t" << (l_.opt.frame == Frame::Current ? "current" : "legacy") << "\n";
        out_ << "# keys cleared\t" << joinInts(l_.opt.keysCleared) << "\n";
        out_ << "# count key\t" << l_.opt.countKey << "\n";
        out_ << "# header\t" << l_.opt.header << "\n";
        for (const SqlVariant& v : l_.opt.sqlVariants) {
            out_ << "# variant\t" << v.name << "\t";
            for (std::size_t i = 0; i < v.markersOn.size(); ++i)
                out_ << (i ? "," : "") << v.markersOn[i];
            out_ << "\n";
        }
        for (const auto& [q, layout] : l_.sqlFrom)
            out_ << "# sql from\t" << q << "\t" << layout << "\n";
        out_ << "path\treg\tquery (folder)\tfields\trows\tcursor\twhen\tbinds / keys / hooks\n";
        for (const Step& s : l_.steps)
            step(s);
        return out_.str();
    }

private:
    void step(const Step& s)
    {
        std::string detail;
        switch (s.kind()) {
        case Step::Kind::ClearKeys: {
            // A step without keys of its own shows the layout's list, the one it falls back to.
            const std::vector<int>& keys = s.as<Step::ClearKeys>()->keys;
            detail = "clear keys " + joinInts(keys.empty() ? l_.opt.keysCleared : keys);
            break;
        }
        case Step::Kind::Check: {
            const Step::Check& c = *s.as<Step::Check>();
            detail = std::string("check, refused when ") +
                     (c.refuse == Step::Refuse::WhenEmpty ? "empty" : "a row is found") + ": \"" + c.message + "\"";
            break;
        }
        case Step::Kind::Prepass: detail = "pre-pass"; break;
        case Step::Kind::Hook: detail = "hook " + s.as<Step::Hook>()->hook; break;
        case Step::Kind::Block: {
            const Block& b = *s.block();
            detail = std::string("block ") + b.letter + ", data when " + b.hasData.text();
            if (!b.openFirst.empty()) {
                detail += ", opened first:";
                for (const std::string& id : b.openFirst)
                    detail += " " + id;
            }
            detail += b.close == Block::Close::HandLine   ? ", closed by hand"
                      : b.close == Block::Close::ViaQuery ? ", closed through its query"
                                                          : ", file end";
            break;
        }
        case Step::Kind::Commit: detail = "commit"; break;
        case Step::Kind::Report: {
            const std::string& hook = s.as<Step::Report>()->hook;
            detail = hook.empty() ? "report (none)" : "report " + hook;
            break;
        }
        case Step::Kind::Notice: detail = "notice \"" + s.as<Step::Notice>()->message + "\""; break;
        }
        // Six tabs leave the five columns from reg to cursor blank, so the condition lands under
        // "when" and the detail in the eighth column.
        out_ << "step " << s.name << "\t\t\t\t\t\t" << s.when.text() << "\t" << detail << "\n";
        // Only check and pre-pass steps return nodes here; a block's nodes are printed further
        // down, under its letter.
        for (const Node* n : s.nodes())
            node(s.name, *n);
        const Block* b = s.block();
        if (!b)
            return;
        // The block letter, not the step name, starts these paths: C110 under C100 in block C
        // reads "C/C100/C110".
        const std::string prefix(1, b->letter);
        // An opening without an id is the empty node of a block that has none, and gets no line.
        if (!b->opening.id.empty())
            node(prefix, b->opening);
        for (const Node& n : b->body)
            node(prefix, n);
        if (b->close == Block::Close::ViaQuery)
            node(prefix, b->closing);
    }

    void node(const std::string& prefix, const Node& n)
    {
        const std::string path = prefix + "/" + n.id;
        std::string query = "-";
        if (n.isQuery()) {
            // A layout without a catalogue, or a query the catalogue lacks, shows "?" as the
            // folder instead of failing.
            const ResolvedQuery* q = l_.sql ? l_.sql->find(n.query) : nullptr;
            query = n.query + " (" + (q ? q->folder : std::string("?")) +
                    (q && !q->fragmentsFrom.empty() ? "; fragments " + q->fragmentsFrom : std::string()) + ")";
        }
        std::string fields = "-";
        if (n.isHandLine())
            fields = "hand " + n.fields.hand;
        else if (n.isQuery() && n.write)
            fields = n.fields.kind == Fields::Kind::Count ? std::to_string(n.fields.count) : std::string("#FIM#");

        std::string detail = bindsText(n.binds);
        // Joins parts with "; " and drops empty ones, so the text of a node without binds does not
        // start with a separator.
        auto add = [&](const std::string& part) {
            if (part.empty())
                return;
            if (!detail.empty())
                detail += "; ";
            detail += part;
        };
        if (!n.emptyFallback.empty())
            add("when empty: " + bindsText(n.emptyFallback));
        for (const KeyEffect& k : n.keys) {
            std::string t = "key " + std::to_string(k.key) + " += " + k.value.text() +
                            (k.number ? ", " + k.number->text() : std::string()) + " as " + asName(k.as);
            if (!k.when.isAlways())
                t += " when " + k.when.text();
            add(t);
        }
        if (n.isKeyClearing())
            add("clear keys " + joinInts(n.clearKeys));
        if (!n.beforeOpen.empty())
            add("before=" + n.beforeOpen);
        if (!n.afterRow.empty())
            add("after=" + n.afterRow);
        if (n.isQuery() && !n.write)
            add("pre-pass");
        // Left out for nodes that write nothing: clearKeys() turns both flags off, and its nodes
        // would otherwise all carry this remark.
        if (!n.registered && n.write)
            add("not registered");
        if (n.trim)
            add(*n.trim ? "trimmed" : "as-is");
        if (detail.empty())
            detail = "-";

        const bool q = n.isQuery();
        // The register code appears only on nodes that write a line; a pre-pass over a query still
        // fills the query, rows and cursor columns.
        out_ << path << "\t" << (n.write && !n.isKeyClearing() ? n.reg : "-") << "\t" << query << "\t" << fields
             << "\t" << (q ? (n.rows == Rows::All ? "all" : "first") : "-") << "\t" << (q ? cursorName(n.cursor) : "-")
             << "\t" << n.when.text() << "\t" << detail << "\n";
        for (const Node& c : n.children)
            node(path, c);
    }

    const Layout& l_;
    std::ostringstream out_;
};

} // namespace

std::string manifest(const Layout& layout)
{
    return Printer(layout).print();
}

} // namespace efd
