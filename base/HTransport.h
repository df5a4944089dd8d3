#pragma once
// Base of a protocol layer that works on top of a link and may own it.
#include "HIOInterface.h"

class HTransport : public HIOInterface {
public:
    // With ownsLink set, the link is destroyed with the transport.
    explicit HTransport(HIOInterface* link = nullptr, bool ownsLink = false);
    ~HTransport() override;
    HTransport(const HTransport&) = delete;
    HTransport& operator=(const HTransport&) = delete;

    HIOInterface* link() const { return m_link; }

protected:
    HIOInterface* m_link;
    bool m_ownsLink;
};
