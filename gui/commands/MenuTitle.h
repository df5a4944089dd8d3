#pragma once

// MenuTitle: the bold title row of popup menus, shown in a widget action. A
// second text (a slider's value, say) is drawn at its right end and widens
// its size hints by its width plus 10 pixels.

#include <QLabel>

class MenuTitle : public QLabel {
    Q_OBJECT
public:
    explicit MenuTitle(QWidget* parent = nullptr);
    MenuTitle(const QString& text, QWidget* parent = nullptr);
    ~MenuTitle() override;

    // Replaces the second text; the label is updated only when it changed.
    void setSecondText(const QString& text);
    QString secondText() const { return m_secondText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int secondTextWidth() const;

    QString m_secondText;
};
