#pragma once

// AES-128 block cipher (FIPS-197), applied block by block without chaining. The client's
// stored secrets use it through the one instance built from the built-in key.
class AES
{
public:
    explicit AES(const unsigned char* key);

    // One 16-byte block, in place.
    unsigned char* Cipher(unsigned char* block);
    unsigned char* InvCipher(unsigned char* block);
    // Every 16-byte block that starts before len, in place; returns buf.
    void* Cipher(void* buf, int len);
    void* InvCipher(void* buf, int len);

    static constexpr int kBlockBytes = 16;
    static constexpr int kRounds = 10;

private:
    void KeyExpansion(const unsigned char* key);
    void AddRoundKey(unsigned char state[][4], int round);
    void SubBytes(unsigned char state[][4]);
    void ShiftRows(unsigned char state[][4]);
    void MixColumns(unsigned char state[][4]);
    void InvSubBytes(unsigned char state[][4]);
    void InvShiftRows(unsigned char state[][4]);
    void InvMixColumns(unsigned char state[][4]);
    static unsigned char FFmul(unsigned char a, unsigned char b);

    unsigned char Sbox[256];
    unsigned char InvSbox[256];
    unsigned char w[kRounds + 1][4][4]; // round, row, column
};

// Encrypts buf in place in 16-byte blocks at offsets 0, 16, ... below len. A len of 0 means
// the zero-terminated text in buf, its terminating zero included. The buffer must cover
// every block started.
void* aes_endec(void* buf, unsigned long len);
// Decrypts buf in place in 16-byte blocks below len; a len of 0 does nothing.
void* aes_dec(void* buf, unsigned long len);
