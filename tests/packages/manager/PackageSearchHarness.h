/*
 * Builds one package list view on the first call and then feeds each input to its search filter,
 * so a call costs a filter pass and not a rebuild. The view, the package system and the settings
 * store are heap objects that live until the process ends, and each call filters a view that still
 * has the state the previous call left. After filtering, the flat package rows are checked for
 * selection and the top-level rows for a visible child.
 */
#pragma once

// The package manager's search text over a fixed package list, for the
// mutation test and the libFuzzer target: false when a hidden row stays
// selected or a vendor row shows without a visible package row.

#include "gui/core/EnvironmentSettings.h"
#include "packages/manager/PackageManagerListView.h"
#include "packages/system/PackageSystem.h"

#include <QDomDocument>

inline bool runPackageSearchInput(const QByteArray& bytes)
{
    static PackageManagerListView* list = [] {
        auto* store = new EnvironmentSettings(false);
        store->setSavingEnabled(false);
        setEnvironmentSettings(store);
        store->initialize();
        store->environmentPackageShowLogos->setValue(QStringLiteral("Smart"));
        auto* system = new PackageSystem;
        setPackageSystem(system);
        QDomDocument document;
        document.setContent(QByteArray(
            "<packages>"
            "<package name=\"a_cpu\" title=\"Acme STM32 CPU Support Package\" version=\"1.0\" type=\"cpu\" "
            "company_name=\"Acme\" keywords=\"arm;m4\" ovl_versions=\"8\"/>"
            "<package name=\"a_board\" title=\"Acme Blue Board\" version=\"1.1\" type=\"board\" "
            "board_manufacturer=\"Acme\" board_name=\"Blue\" dependencies=\"a_cpu\" ovl_versions=\"8\"/>"
            "<package name=\"lib\" title=\"Math Library\" version=\"2.0\" type=\"library\" replaces=\"old\" "
            "ovl_versions=\"8\"/>"
            "<package name=\"old\" title=\"Old Library\" version=\"0.9\" type=\"library\" ovl_versions=\"8\"/>"
            "</packages>"));
        system->packageList().read(document, false, true, false);
        auto* view = new PackageManagerListView;
        view->setSorting(0, true);
        view->refresh(true);
        return view;
    }();
    list->filterStringChanged(QString::fromUtf8(bytes));
    for (PackageManagerListViewItem* row : list->items())
        if (row->isSelected() && !row->isVisible())
            return false;
    for (Q3ListViewItem* top = list->firstChild(); top; top = top->nextSibling()) {
        // A top row without children is no group, and a hidden group may hide all its children, so
        // neither can break the rule checked below.
        if (!top->firstChild() || !top->isVisible())
            continue;
        bool any = false;
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            any = any || child->isVisible();
        if (!any)
            return false;
    }
    return true;
}
