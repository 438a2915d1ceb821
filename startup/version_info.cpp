#include "startup/version_info.h"

#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "core/data/meta_data.h"
#include "core/data/user.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/rich_edit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFVersionInfo* FVersionInfo = nullptr;

TFVersionInfo::TFVersionInfo(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FVersionInfo"));
    setWindowTitle(QStringLiteral("orvat informatie"));
    resize(1004, 578);
    SetEnterNavigation(false);
    SetEnterAccepts(false);

    DSMessages = new db::DataSource(this);

    GMessages = new ui::DBGrid(this);
    GMessages->setObjectName(QStringLiteral("GMessages"));
    GMessages->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90);
    GMessages->AddColumn(QStringLiteral("Titel"), QStringLiteral("Onderwerp"), 260);
    GMessages->SetDataSource(DSMessages);

    LInfo = new QLabel(QStringLiteral("Informatie:"), this);
    LLink = new QPushButton(QStringLiteral("Extra infomatie..."), this);
    LLink->setObjectName(QStringLiteral("LLink"));
    LLink->setFlat(true);
    LLink->setCursor(Qt::PointingHandCursor);
    LLink->setVisible(false);

    REOms = new ui::TMyRichEdit(this);
    REOms->setObjectName(QStringLiteral("REOms"));
    REOms->SetSpellCheck(false);
    REOms->SetPlainTextMode(false);
    REOms->setReadOnly(true);

    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    CBUnread = new QCheckBox(QStringLiteral("Markeren als ongelezen"), this);
    CBUnread->setObjectName(QStringLiteral("CBUnread"));

    auto* right = new QVBoxLayout;
    auto* header = new QHBoxLayout;
    header->addWidget(LInfo);
    header->addStretch();
    header->addWidget(LLink);
    right->addLayout(header);
    right->addWidget(REOms);
    auto* body = new QHBoxLayout;
    body->addWidget(GMessages, 2);
    body->addLayout(right, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CBUnread);
    bottom->addStretch();
    bottom->addWidget(BClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body);
    main->addLayout(bottom);

    OpenLink = [](const QString& link) {
        if (FHelp) FHelp->ShowLink(link);
    };
    connect(LLink, &QPushButton::clicked, this, [this] {
        const QString link = CurrentLink();
        if (!link.isEmpty() && OpenLink) OpenLink(link);
    });
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    // The user's click only: setting the box from code must not report.
    connect(CBUnread, &QCheckBox::clicked, this, [this](bool checked) {
        if (notify_) notify_(checked);
    });
    connect(DSMessages, &db::DataSource::rowChanged, this, [this](int) { ShowCurrent(); });
    connect(DSMessages, &db::DataSource::layoutReset, this, [this] { ShowCurrent(); });
    connect(DSMessages, &db::DataSource::dataSetChanged, this, [this] { ShowCurrent(); });
}

bool TFVersionInfo::Start(NotificationFn SetNotification) {
    notify_ = std::move(SetNotification);
    if (!bound_ && FMetaData) {
        DSMessages->SetDataSet(FMetaData->QMessage);
        bound_ = true;
    }
    CBUnread->setChecked(false);
    if (notify_) notify_(false);
    ShowCurrent();
    showNormal();
    raise();
    return false;
}

void TFVersionInfo::ApplyUnread(bool unread, QLabel* badge) {
    if (badge) badge->setText(unread ? QStringLiteral("!") : QString());
    if (!FUser) return;
    // Marking read goes to the newest message of the shared query, which the viewer shows:
    // the message the user is reading stays the current one.
    db::Query* q = FMetaData ? FMetaData->QMessage : nullptr;
    const int recNo = q && q->Active() ? q->RecNo() : 0;
    if (unread) FUser->SetMessNotRed();
    else FUser->SetMessRed();
    if (recNo > 0 && q->Active() && q->RecNo() != recNo) q->SetRecNo(recNo);
}

QString TFVersionInfo::CurrentLink() const {
    db::Dataset* ds = DSMessages->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const db::Field* f = ds->FindField(QStringLiteral("Link"));
    return f ? f->AsString().trimmed() : QString();
}

void TFVersionInfo::ShowCurrent() {
    db::Dataset* ds = DSMessages->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) {
        REOms->clear();
        LLink->setVisible(false);
        return;
    }
    const db::Field* oms = ds->FindField(QStringLiteral("Oms"));
    REOms->SetContent(oms && !oms->IsNull() ? oms->AsString() : QString());
    LLink->setVisible(!CurrentLink().isEmpty());
}

// --- licence notices ------------------------------------------------------------------------

namespace {


const char kMit[] =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    "associated documentation files (the \"Software\"), to deal in the Software without restriction, including "
    "without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell "
    "copies of the Software, and to permit persons to whom the Software is furnished to do so, subject to the "
    "following conditions:\n"
    "The above copyright notice and this permission notice shall be included in all copies or substantial "
    "portions of the Software.\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
    "LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO "
    "EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN "
    "AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE "
    "OR OTHER DEALINGS IN THE SOFTWARE.";

const char kBsdConditions[] =
    "Redistribution and use in source and binary forms, with or without modification, are permitted provided "
    "that the following conditions are met:\n"
    "1. Redistributions of source code must retain the above copyright notice, this list of conditions and the "
    "following disclaimer.\n"
    "2. Redistributions in binary form must reproduce the above copyright notice, this list of conditions and "
    "the following disclaimer in the documentation and/or other materials provided with the distribution.\n";

const char kBsd3Clause[] =
    "3. The names of the authors may not be used to endorse or promote products derived from this software "
    "without specific prior written permission.\n";

const char kBsdDisclaimer[] =
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR IMPLIED "
    "WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A "
    "PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDERS OR CONTRIBUTORS BE LIABLE FOR "
    "ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED "
    "TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) "
    "HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING "
    "NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE "
    "POSSIBILITY OF SUCH DAMAGE.";

const char kZlib[] =
    "This software is provided 'as-is', without any express or implied warranty. In no event will the authors "
    "be held liable for any damages arising from the use of this software.\n"
    "Permission is granted to anyone to use this software for any purpose, including commercial applications, "
    "and to alter it and redistribute it freely, subject to the following restrictions:\n"
    "1. The origin of this software must not be misrepresented; you must not claim that you wrote the original "
    "software. If you use this software in a product, an acknowledgment in the product documentation would be "
    "appreciated but is not required.\n"
    "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the "
    "original software.\n"
    "3. This notice may not be removed or altered from any source distribution.";

const char kCurl[] =
    "Permission to use, copy, modify, and distribute this software for any purpose with or without fee is "
    "hereby granted, provided that the above copyright notice and this permission notice appear in all copies.\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
    "LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF THIRD "
    "PARTY RIGHTS. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER "
    "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH "
    "THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n"
    "Except as contained in this notice, the name of a copyright holder shall not be used in advertising or "
    "otherwise to promote the sale, use or other dealings in this Software without prior written authorization "
    "of the copyright holder.";

const char kLgpl21[] =
    "This library is free software; you can redistribute it and/or modify it under the terms of the GNU Lesser "
    "General Public License as published by the Free Software Foundation; either version 2.1 of the License, or "
    "(at your option) any later version. It is distributed WITHOUT ANY WARRANTY; without even the implied "
    "warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. The program uses the library as a shared "
    "library, which may be replaced by a compatible version. Full text: "
    "https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html";

}  // namespace

QString TFLicenseInfo::Text() {
    const QString bsd2 = QString::fromLatin1(kBsdConditions) + QString::fromLatin1(kBsdDisclaimer);
    const QString bsd3 = QString::fromLatin1(kBsdConditions) + QString::fromLatin1(kBsd3Clause) +
                         QString::fromLatin1(kBsdDisclaimer);
    const QString lgpl = QString::fromLatin1(kLgpl21);
    struct Entry {
        QString component, holder, licence, text;
    };
    const QList<Entry> entries = {
        {"Qt 6 (Qt Core, Gui, Widgets, PrintSupport, Svg)", "Copyright (C) 2016-2022 The Qt Company Ltd.",
         "GNU Lesser General Public License version 3 (LGPL-3.0-only)",
         "Qt is used as shared libraries under the terms of the GNU Lesser General Public License version 3; they may "
         "be replaced by a compatible version. The source code of Qt is available from https://download.qt.io/. "
         "Full text: https://www.gnu.org/licenses/lgpl-3.0.html"},
        {"MariaDB Connector/C", "Copyright (C) 2000-2018 MySQL AB, Sergei Golubchik, Monty Program Ab, MariaDB Corporation Ab",
         "GNU Lesser General Public License version 2.1 or later (LGPL-2.1-or-later)", lgpl},
        {"libssh", "Copyright (C) 2003-2021 Aris Adamantiadis, Andreas Schneider and the libssh team",
         "GNU Lesser General Public License version 2.1 (LGPL-2.1-or-later)", lgpl},
        {"libcurl", "Copyright (C) 1996-2022 Daniel Stenberg, <daniel@haxx.se>, and many contributors",
         "curl license (MIT/X derivate)", QString::fromLatin1(kCurl)},
        {"OpenSSL", "Copyright (C) 1998-2023 The OpenSSL Project Authors",
         "Apache License 2.0 (Apache-2.0)",
         "Licensed under the Apache License, Version 2.0; you may not use this file except in compliance with the "
         "License. Unless required by applicable law or agreed to in writing, software distributed under the "
         "License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express "
         "or implied. Full text: https://www.apache.org/licenses/LICENSE-2.0"},
        {"libxml2", "Copyright (C) 1998-2012 Daniel Veillard. All Rights Reserved.", "MIT License",
         QString::fromLatin1(kMit)},
        {"libzip", "Copyright (C) 1999-2020 Dieter Baron and Thomas Klausner",
         "BSD 3-Clause License (BSD-3-Clause)", bsd3},
        {"libxlsxwriter", "Copyright (C) 2014-2021 John McNamara <jmcnamara@cpan.org>",
         "BSD 2-Clause License (BSD-2-Clause)", bsd2},
        {"libqrencode", "Copyright (C) 2006-2017 Kentaro Fukuchi <kentaro@fukuchi.org>",
         "GNU Lesser General Public License version 2.1 or later (LGPL-2.1-or-later)", lgpl},
        {"Hunspell", "Copyright (C) 2002-2022 Németh László and the Hunspell contributors",
         "Mozilla Public License 1.1 / GNU General Public License 2.0 / GNU Lesser General Public License 2.1 "
         "(used under LGPL-2.1-or-later)",
         lgpl},
        {"zlib", "Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler", "zlib License (Zlib)",
         QString::fromLatin1(kZlib)},
    };
    QString text = QStringLiteral("Gebruikte componenten van derden en hun licentie text:\n");
    int nr = 0;
    for (const Entry& e : entries) {
        text += QStringLiteral("\n%1. %2\n%3\n%4\n%5\n").arg(++nr).arg(e.component, e.holder, e.licence, e.text);
    }
    return text;
}

void TFLicenseInfo::Start() {
    if (FEditMemo) FEditMemo->ShowField(Text(), Title());
}
