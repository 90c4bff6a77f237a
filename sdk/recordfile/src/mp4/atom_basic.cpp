/*
 * Implements a tree of boxes that works out its sizes from the leaves up and writes each box ahead
 * of its children. update_size() has to run after the last change and before write_to_file(),
 * which emits the sizes stored by then. A box with neither type nor own bytes adds nothing to the
 * file and merely groups its children.
 */
#include "atom_basic.h"

#include "mp4file.h"

atom_basic::atom_basic(const char* type) { set_type(type); }

atom_basic::~atom_basic() { delete_child_atom(); }

void atom_basic::set_type(const char* type)
{
    m_type.clear();
    // A null type leaves the box untyped. A container needs all four characters, since
    // write_to_file() reads four for its header.
    for (int i = 0; type != nullptr && i < 4 && type[i] != 0; ++i) {
        m_type.push_back(type[i]);
    }
}

atom_basic* atom_basic::add_child(std::unique_ptr<atom_basic> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    // The vector holds pointers, so the returned address stays valid as more children are added,
    // until the child is deleted.
    return m_children.back().get();
}

atom_basic* atom_basic::add_child(const char* type) { return add_child(std::make_unique<atom_basic>(type)); }

std::size_t atom_basic::ownLength() const
{
    if (!m_own.empty()) {
        return m_own.size();
    }
    return m_type.empty() ? 0 : 8;
}

int64_t atom_basic::update_size()
{
    int64_t total = int64_t(ownLength());
    for (auto& c : m_children) {
        total += c->update_size();
    }
    m_size = total;
    // Own bytes begin with the big-endian size field: 20 own bytes with children of 8 and 100
    // store 128, as 00 00 00 80.
    if (m_own.size() >= 4) {
        const uint32_t s = uint32_t(total);
        m_own[0] = uint8_t(s >> 24);
        m_own[1] = uint8_t(s >> 16);
        m_own[2] = uint8_t(s >> 8);
        m_own[3] = uint8_t(s);
    }
    return total;
}

bool atom_basic::write_to_file(mp4file& file)
{
    // Ends the walk for the whole subtree, so children added to a box after it was written are not
    // visited.
    if (m_written) {
        return true;
    }
    bool ok = true;
    const std::size_t own = ownLength();
    // A grouping box is never marked written, so a later call visits its children again and writes
    // those added since.
    if (own != 0) {
        m_written = true;
        m_position = uint64_t(file.ftell());
        if (!m_own.empty()) {
            ok = file.write(m_own.data(), m_own.size()) == int64_t(m_own.size());
        } else {
            const uint32_t s = uint32_t(m_size);
            const uint8_t head[8] = {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s),
                                     uint8_t(m_type[0]), uint8_t(m_type[1]), uint8_t(m_type[2]), uint8_t(m_type[3])};
            ok = file.write(head, 8) == 8;
        }
    }
    for (auto& c : m_children) {
        // The call stands before `&& ok` so that the remaining children are still attempted after
        // a failure.
        ok = c->write_to_file(file) && ok;
    }
    return ok;
}

atom_basic* atom_basic::find_child_atom(const char* type) const
{
    for (auto& c : m_children) {
        if (c->m_type == type) {
            return c.get();
        }
        if (atom_basic* found = c->find_child_atom(type)) {
            return found;
        }
    }
    return nullptr;
}

void atom_basic::find_all_child_atom(const char* type, std::vector<atom_basic*>& list) const
{
    for (auto& c : m_children) {
        if (c->m_type == type) {
            list.push_back(c.get());
        }
        c->find_all_child_atom(type, list);
    }
}

void atom_basic::delete_child_atom()
{
    // Pointers obtained from add_child() or the searches dangle once this has run.
    for (auto& c : m_children) {
        c->delete_child_atom();
    }
    m_children.clear();
}
