#include "exchange/ole_dispatch_driver.h"

#include "spreadsheet/automation/sheet_application.h"

COleDispatchDriver::COleDispatchDriver(LPDISPATCH dispatch, bool autoRelease)
    : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other) : m_lpDispatch(other.m_lpDispatch) {
    if (m_lpDispatch != nullptr) {
        m_lpDispatch->AddRef();
    }
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
    if (this != &other) {
        if (other.m_lpDispatch != nullptr) {
            other.m_lpDispatch->AddRef();
        }
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = true;
    }
    return *this;
}

COleDispatchDriver::~COleDispatchDriver() {
    ReleaseDispatch();
}

bool COleDispatchDriver::CreateDispatch(const std::string& progId) {
    LPDISPATCH created = sheet::CreateApplicationObject(progId);
    if (created == nullptr) {
        return false;
    }
    AttachDispatch(created, true);
    return true;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, bool autoRelease) {
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
    LPDISPATCH dispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
    if (m_lpDispatch != nullptr) {
        if (m_bAutoRelease) {
            m_lpDispatch->Release();
        }
        m_lpDispatch = nullptr;
    }
}
