#ifndef VNNET_SCRAMBLER_H
#define VNNET_SCRAMBLER_H

// The wire's scrambled mode: a reversible, length-preserving byte transform applied in
// place. It works like a stream: descrambling a prefix of a scrambled run gives the plain
// prefix, so a receiver can learn the head's sizes from the first bytes alone.

#include <cstddef>
#include <cstdint>

namespace vnnet {

void Scramble(uint8_t* data, std::size_t length);
void Descramble(uint8_t* data, std::size_t length);

}  // namespace vnnet

#endif
