#pragma once

// Seeded mutations of a reader's input: byte flips, truncations, spliced
// tokens, removed and repeated runs and, given seeds, pieces of other seeds.
// A fixed seed makes every run read the same inputs.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <random>
#include <utility>
#include <vector>

// A seed file's bytes; empty when it cannot be read.
inline QByteArray readSeedFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ByteMutator {
public:
    struct Limits {
        int removed; // the longest run removed
        int repeats; // the most copies of a repeated run
    };

    // A token "" splices a NUL byte; others splice their text.
    ByteMutator(std::vector<const char*> tokens, Limits limits, unsigned seed,
                const std::vector<QByteArray>* seeds = nullptr)
        : m_tokens(std::move(tokens)), m_limits(limits), m_seeds(seeds), m_random(seed)
    {
    }

    QByteArray mutate(QByteArray bytes)
    {
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i) {
            const int at = bytes.isEmpty() ? 0 : pick(bytes.size());
            switch (pick(m_seeds ? 6 : 5)) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[at] = char(bytes[at] ^ (1 << pick(8)));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2: {
                const char* token = m_tokens[size_t(pick(int(m_tokens.size())))];
                bytes.insert(at, token[0] ? QByteArray(token) : QByteArray(1, '\0'));
                break;
            }
            case 3:
                if (!bytes.isEmpty())
                    bytes.remove(at, 1 + pick(m_limits.removed));
                break;
            case 4: {
                // A run repeated: deeper nesting, many copies of one item.
                const QByteArray run = bytes.mid(at, 1 + pick(40));
                bytes.insert(at, run.repeated(1 + pick(m_limits.repeats)));
                break;
            }
            default: {
                const QByteArray& other = (*m_seeds)[size_t(pick(int(m_seeds->size())))];
                if (!other.isEmpty()) {
                    const int from = pick(other.size());
                    bytes.insert(at, other.mid(from, 1 + pick(200)));
                }
                break;
            }
            }
        }
        return bytes;
    }

private:
    int pick(int bound) { return bound <= 0 ? 0 : int(m_random() % unsigned(bound)); }

    std::vector<const char*> m_tokens;
    Limits m_limits;
    const std::vector<QByteArray>* m_seeds;
    std::mt19937 m_random;
};
