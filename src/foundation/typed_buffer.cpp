#include "foundation/typed_buffer.h"

#include <utility>

CTypedBuffer::CTypedBuffer(CTypedBuffer&& other) noexcept : m_buffer(std::move(other.m_buffer)) {
    PointViews();
    other.PointViews();
}

CTypedBuffer& CTypedBuffer::operator=(CTypedBuffer&& other) noexcept {
    m_buffer = std::move(other.m_buffer);
    PointViews();
    other.PointViews();
    return *this;
}

int CTypedBuffer::Resize(int nBytes) {
    const int result = m_buffer.SetLength(nBytes);
    PointViews();
    return result;
}

void CTypedBuffer::PointViews() {
    void* block = m_buffer.m_pData;
    m_pDouble = static_cast<double*>(block);
    m_ppDouble = static_cast<double**>(block);
    m_pInt = static_cast<int*>(block);
}
