#ifndef VN_ATOM_BASIC_H
#define VN_ATOM_BASIC_H

// One box of an MP4 box tree. A box holds its own serialised bytes (header and fields, not
// its children) and owns its children in order. Serialising a tree is: own bytes built,
// update_size() (sizes flow up and are patched into each header), write_to_file() (boxes not
// yet written go out in tree order). Boxes written earlier keep their bytes in the file, so
// the writer puts the file type and media data out first and the movie box last.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mp4file;

class atom_basic {
public:
    explicit atom_basic(const char* type = nullptr);
    virtual ~atom_basic();
    atom_basic(const atom_basic&) = delete;
    atom_basic& operator=(const atom_basic&) = delete;

    const std::string& type() const { return m_type; }
    void set_type(const char* type);

    // Own bytes; an empty vector makes a typed box a pure container (8-byte header).
    void set_own_bytes(std::vector<uint8_t> bytes) { m_own = std::move(bytes); }
    const std::vector<uint8_t>& own_bytes() const { return m_own; }

    atom_basic* add_child(std::unique_ptr<atom_basic> child);
    atom_basic* add_child(const char* type);
    const std::vector<std::unique_ptr<atom_basic>>& children() const { return m_children; }
    atom_basic* parent() const { return m_parent; }

    // Own length plus the sizes of the children; patched into the own bytes' first four bytes.
    int64_t update_size();
    int64_t size() const { return m_size; }
    // Writes what was not yet written. False when the file refused bytes.
    bool write_to_file(mp4file& file);
    bool written() const { return m_written; }
    // For a box already in the file (a file being finished after a power loss).
    void mark_written(uint64_t position)
    {
        m_written = true;
        m_position = position;
    }
    uint64_t position() const { return m_position; }
    void set_position(uint64_t p) { m_position = p; }
    void set_payload_size(uint64_t n) { m_payloadSize = n; }
    uint64_t payload_size() const { return m_payloadSize; }

    // Depth-first, pre-order search of the descendants.
    atom_basic* find_child_atom(const char* type) const;
    void find_all_child_atom(const char* type, std::vector<atom_basic*>& list) const;
    void delete_child_atom();

private:
    std::size_t ownLength() const;

    std::string m_type;
    std::vector<uint8_t> m_own;
    uint64_t m_position = 0;
    uint64_t m_payloadSize = 0;
    bool m_written = false;
    int64_t m_size = 0;
    atom_basic* m_parent = nullptr;
    std::vector<std::unique_ptr<atom_basic>> m_children;
};

#endif
