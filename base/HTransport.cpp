#include "HTransport.h"

HTransport::HTransport(HIOInterface* link, bool ownsLink) : m_link(link), m_ownsLink(ownsLink) {}

HTransport::~HTransport()
{
    if (m_ownsLink)
        delete m_link;
}
