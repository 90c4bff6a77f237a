/*
 * Collects box bytes for the builders and reads big-endian integers back from raw memory. A box is
 * written by keeping the offset from begin() or beginFull(), adding the fields, and calling end()
 * with that offset while the box is still the tail of the buffer.
 */
#ifndef VN_MP4_BYTE_WRITER_H
#define VN_MP4_BYTE_WRITER_H

// Big-endian serialisation of box fields into a growing byte buffer, with nested boxes whose
// sizes are filled in when they end.

#include <cstdint>
#include <cstring>
#include <vector>

class Mp4ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return m_bytes; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    void reserve(std::size_t n) { m_bytes.reserve(n); }

    void u8(uint32_t v) { m_bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u24(uint32_t v)
    {
        u8(v >> 16);
        u16(v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v);
    }
    void u64(uint64_t v)
    {
        u32(uint32_t(v >> 32));
        u32(uint32_t(v));
    }
    void fourcc(const char* t) { raw(t, 4); }
    void raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        // p must not point into this writer's own buffer, which may move as it grows.
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void zeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }

    // Starts a box (size placeholder and type); returns where it starts.
    std::size_t begin(const char* type)
    {
        // An offset rather than a pointer, so it stays valid when the buffer reallocates.
        const std::size_t at = m_bytes.size();
        u32(0);
        fourcc(type);
        return at;
    }
    // Full box: version and flags follow the header.
    std::size_t beginFull(const char* type, uint8_t version, uint32_t flags)
    {
        const std::size_t at = begin(type);
        u8(version);
        u24(flags);
        return at;
    }
    // The size counts from the box's first byte, header included, so a full box without fields
    // yields 12. It must fit 32 bits.
    void end(std::size_t at)
    {
        const uint32_t n = uint32_t(m_bytes.size() - at);
        m_bytes[at] = uint8_t(n >> 24);
        m_bytes[at + 1] = uint8_t(n >> 16);
        m_bytes[at + 2] = uint8_t(n >> 8);
        m_bytes[at + 3] = uint8_t(n);
    }

private:
    std::vector<uint8_t> m_bytes;
};

// There is no length check: the caller guarantees 4 readable bytes.
inline uint32_t Mp4ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint64_t Mp4ReadU64(const uint8_t* p) { return uint64_t(Mp4ReadU32(p)) << 32 | Mp4ReadU32(p + 4); }
inline uint16_t Mp4ReadU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

#endif
