#include "XMLNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define XML_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XML_NODE_POOL 0
#endif
#endif
#ifndef XML_NODE_POOL
#define XML_NODE_POOL 1
#endif

namespace {

// Address sanitizer builds give every node to the global allocator so that
// stale node pointers are caught.
constexpr bool pooled = XML_NODE_POOL;

// Size classes in steps of 8 bytes up to 256; larger nodes use the global
// allocator. Slabs are never returned: their blocks stay on the free lists.
// A thread's slabs double in size up to the largest, which is given large
// pages: a read document has many nodes.
constexpr size_t granule = 8;
constexpr size_t classCount = 32;
constexpr size_t firstSlabSize = 64 * 1024;
constexpr size_t largestSlabSize = 4 * 1024 * 1024;
constexpr size_t largePageSize = 2 * 1024 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct NodePool {
    FreeBlock* free[classCount] = {};
    char* slab = nullptr;
    size_t slabLeft = 0;
    size_t nextSlabSize = firstSlabSize;
};

thread_local NodePool t_pool;

void* newSlab(size_t size)
{
    // Every slab stays reachable for the life of the process.
    static std::mutex lock;
    static std::vector<void*>* slabs = new std::vector<void*>;
    void* slab;
    if (size >= largePageSize) {
        slab = aligned_alloc(largePageSize, size);
        if (!slab)
            throw std::bad_alloc();
        madvise(slab, size, MADV_HUGEPAGE);
    } else {
        slab = ::operator new(size);
    }
    std::lock_guard<std::mutex> guard(lock);
    slabs->push_back(slab);
    return slab;
}

} // namespace

void* XMLNode::operator new(size_t size)
{
    const size_t index = (size + granule - 1) / granule - 1;
    if (!pooled || index >= classCount)
        return ::operator new(size);
    NodePool& pool = t_pool;
    if (FreeBlock* block = pool.free[index]) {
        pool.free[index] = block->next;
        return block;
    }
    const size_t rounded = (index + 1) * granule;
    if (pool.slabLeft < rounded) {
        // The rest of the old slab goes to the free list of its size.
        if (pool.slabLeft >= granule) {
            FreeBlock* rest = reinterpret_cast<FreeBlock*>(pool.slab);
            const size_t restIndex = pool.slabLeft / granule - 1;
            rest->next = pool.free[restIndex];
            pool.free[restIndex] = rest;
        }
        pool.slab = static_cast<char*>(newSlab(pool.nextSlabSize));
        pool.slabLeft = pool.nextSlabSize;
        pool.nextSlabSize = std::min(pool.nextSlabSize * 2, largestSlabSize);
    }
    void* block = pool.slab;
    pool.slab += rounded;
    pool.slabLeft -= rounded;
    return block;
}

void XMLNode::operator delete(void* pointer, size_t size)
{
    if (!pointer)
        return;
    const size_t index = (size + granule - 1) / granule - 1;
    if (!pooled || index >= classCount) {
        ::operator delete(pointer);
        return;
    }
    FreeBlock* block = static_cast<FreeBlock*>(pointer);
    NodePool& pool = t_pool;
    block->next = pool.free[index];
    pool.free[index] = block;
}

char* duplicateString(const char* text, size_t length)
{
    if (!text)
        return nullptr;
    char* copy = new char[length + 1];
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

XMLNode::~XMLNode()
{
    // Each child's children move up in front of its following sibling before
    // it goes, so that the depth of the tree costs no stack.
    XMLNode* child = m_firstChild;
    while (child) {
        XMLNode* next = child->m_nextSibling;
        if (XMLNode* grandchild = child->m_firstChild) {
            XMLNode* last = grandchild;
            while (last->m_nextSibling)
                last = last->m_nextSibling;
            last->m_nextSibling = next;
            next = grandchild;
            child->m_firstChild = nullptr;
            child->m_lastChild = nullptr;
        }
        delete child;
        child = next;
    }
}

void XMLNode::appendChild(XMLNode* node)
{
    if (!node)
        return;
    if (!m_firstChild) {
        m_firstChild = node;
    } else {
        XMLNode* last = m_lastChild && m_lastChild->m_parent == this ? m_lastChild : m_firstChild;
        while (last->m_nextSibling)
            last = last->m_nextSibling;
        last->m_nextSibling = node;
    }
    node->m_parent = this;
    m_lastChild = node;
}

void XMLNode::prependChild(XMLNode* node)
{
    if (!node)
        return;
    node->m_nextSibling = m_firstChild;
    m_firstChild = node;
    node->m_parent = this;
}

XMLNode* XMLNode::removeChild(XMLNode* node)
{
    if (!node)
        return nullptr;
    for (XMLNode** link = &m_firstChild; *link; link = &(*link)->m_nextSibling) {
        if (*link == node) {
            *link = node->m_nextSibling;
            if (m_lastChild == node)
                m_lastChild = nullptr;
            return node->m_nextSibling;
        }
    }
    return nullptr;
}

void XMLNode::replaceChild(XMLNode* oldNode, XMLNode* newNode)
{
    if (!oldNode || !newNode)
        return;
    for (XMLNode** link = &m_firstChild; *link; link = &(*link)->m_nextSibling) {
        if (*link == oldNode) {
            *link = newNode;
            newNode->m_parent = oldNode->m_parent;
            newNode->m_nextSibling = oldNode->m_nextSibling;
            if (m_lastChild == oldNode)
                m_lastChild = newNode;
            return;
        }
    }
}

void XMLNode::insertAfter(XMLNode* reference, XMLNode* first)
{
    if (!first)
        return;
    XMLNode* following = nullptr;
    if (m_firstChild) {
        XMLNode* child = m_firstChild;
        while (child && child != reference)
            child = child->m_nextSibling;
        if (!child)
            return;
        following = reference->m_nextSibling;
        reference->m_nextSibling = first;
    } else {
        m_firstChild = first;
    }
    XMLNode* last = first;
    for (XMLNode* node = first; node; node = node->m_nextSibling) {
        node->m_parent = this;
        last = node;
    }
    last->m_nextSibling = following;
}
