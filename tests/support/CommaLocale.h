#pragma once

// A German locale in force for LC_NUMERIC, so that tests can show that numbers
// are read and written in the C locale whatever the numeric locale says. When
// the system has none, localedef compiles one into a temporary directory.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <string>

class CommaNumericLocale {
public:
    CommaNumericLocale()
    {
        const char* saved = std::setlocale(LC_NUMERIC, nullptr);
        m_saved = saved ? saved : "C";
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            m_active = true;
            return;
        }
        if (!m_locales.isValid())
            return;
        int status = QProcess::execute(QStringLiteral("localedef"),
                                       {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                        QStringLiteral("UTF-8"), m_locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
        m_active = status == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        qunsetenv("LOCPATH");
    }
    ~CommaNumericLocale() { restore(); }
    CommaNumericLocale(const CommaNumericLocale&) = delete;
    CommaNumericLocale& operator=(const CommaNumericLocale&) = delete;

    // Whether the locale with a decimal comma is in force.
    bool active() const { return m_active; }
    // Puts the numeric locale back as it was (also done on destruction).
    void restore()
    {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        m_active = false;
    }

private:
    QTemporaryDir m_locales;
    std::string m_saved;
    bool m_active = false;
};
