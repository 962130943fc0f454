// A byte buffer seen at once as an array of doubles, of double-row pointers and of ints.
#pragma once

#include "foundation/byte_buffer.h"

class CTypedBuffer {
public:
    CTypedBuffer() = default;
    CTypedBuffer(const CTypedBuffer&) = delete;
    CTypedBuffer& operator=(const CTypedBuffer&) = delete;
    CTypedBuffer(CTypedBuffer&& other) noexcept;
    CTypedBuffer& operator=(CTypedBuffer&& other) noexcept;

    // Sets the size in bytes and points the three views at the block. Returns nBytes, or -1 when the
    // block could not grow: the views then still show the unchanged block of GetLength() bytes, so a
    // caller must not use the new size.
    [[nodiscard]] int Resize(int nBytes);

    // Usable size of the views in bytes (0 before the first successful Resize).
    int GetLength() const { return m_buffer.GetLength() < 0 ? 0 : m_buffer.GetLength(); }

    CByteBuffer m_buffer{0};
    double* m_pDouble = nullptr;   // the block as doubles
    double** m_ppDouble = nullptr; // the block as pointers to rows of doubles
    int* m_pInt = nullptr;         // the block as ints

private:
    void PointViews();
};
