#!/usr/bin/env python3
"""Plants small source trees, each with one fault, and runs the layer check on
them. The check must pass the clean tree, and on every other tree fail with
exactly the offences the case expects: the file:line and the rule broken.

    check_layers_test.py path/to/check-layers.py
"""

import importlib.util
import os
import re
import subprocess
import sys
import tempfile

# A small tree that keeps every rule. It has a part of each kind, an include
# cycle, includes in comments, a test helper of each layer and the fake site;
# each case below adds or replaces files in it.
CLEAN = {
    "opf/object.h": "#pragma once\n#include <string>\n",
    "opf/sqlite.cpp": '#include "opf/object.h"\n#include <sqlite3.h>\n',
    "model/util/idlist.h": '#pragma once\n#include "opf/object.h"\n',
    "model/util/descrypt.cpp": '#include <crypt.h>\n#include "model/util/idlist.h"\n',
    "model/formula/qsexpression.h": '#include "model/util/idlist.h"\n',
    "model/settings/config.h": '#pragma once\n#include "model/util/idlist.h"\n',
    "model/toets.h": ('#pragma once\n'
                      '#include "model/formula/qsexpression.h"\n'
                      '#include "model/settings/config.h"\n'
                      '// #include "server/web/jsonutil.h"\n'
                      '/* The JSON form lives in the server:\n'
                      '#include "server/web/jsonutil.h"\n'
                      '#include <QString> */\n'),
    "model/undo/memento.h": '#include "model/toets.h"\n',
    "server/localdb/datadict.h": '#include "opf/object.h"\n',
    "server/web/jsonutil.h": '#pragma once\n#include <nlohmann/json.hpp>\n#include "opf/object.h"\n',
    "server/web/curltransport.cpp": '#include <curl/curl.h>\n#include "server/web/jsonutil.h"\n',
    "server/website/commwebsite.h": '#include "server/web/jsonutil.h"\n#include "model/toets.h"\n',
    "server/rest/restvisitor.h": ('#include "server/website/commwebsite.h"\n'
                                  '#include "server/visitors/toets_visitors.h"\n'),
    "server/visitors/toets_visitors.h": '#include "server/rest/restvisitor.h"\n',
    "server/admin/rapportpunten.h": '#include "server/website/commwebsite.h"\n',
    "server/synchro/mdlsynchro.h": '#include "server/admin/rapportpunten.h"\n#include "model/undo/memento.h"\n',
    "gradesheet/sheet.h": '#include <QWidget>\n#include <QtCore/QString>\n#include "server/rest/restvisitor.h"\n',
    "app/mainwindow.cpp": '#include "gradesheet/sheet.h"\n#include "server/localdb/datadict.h"\n',
    "tests/fakesite/fakesite.h": '#pragma once\n#include "fakesite/store.h"\n',
    "tests/fakesite/fakesite.cpp": '#include <httplib.h>\n#include "fakesite/fakesite.h"\n',
    "tests/fakesite/store.h": "#include <nlohmann/json.hpp>\n",
    "tests/support/sheet_fixture.h": '#include <gtest/gtest.h>\n#include "model/toets.h"\n',
    "tests/support/website_fixture.h": ('#include "fakesite/fakesite.h"\n'
                                        '#include "support/sheet_fixture.h"\n'
                                        '#include "server/website/commwebsite.h"\n'),
    "tests/support/yearbook.h": '#include "model/toets.h"\n',
    "tests/opf/object_test.cpp": '#include <gtest/gtest.h>\n#include "sample_objects.h"\n',
    "tests/opf/sample_objects.h": '#include "opf/object.h"\n',
    "tests/model/toets_test.cpp": '#include "support/sheet_fixture.h"\n#include "model/undo/memento.h"\n',
    "tests/server/localdb/datadict_test.cpp": '#include "server/localdb/datadict.h"\n',
    "tests/server/website/commwebsite_test.cpp": ('#include "support/website_fixture.h"\n'
                                              '#include "server/synchro/mdlsynchro.h"\n'),
    "bench/sheet_bench.cpp": ('#include <benchmark/benchmark.h>\n'
                              '#include "support/yearbook.h"\n'
                              '#include "fakesite/fakesite.h"\n'),
}

# name, files added or replaced, the offences expected as (file:line, rule).
CASES = [
    ("the clean tree passes", {}, []),

    ("wrong direction between layers",
     {"model/punt.cpp": '#include "model/toets.h"\n#include "server/web/jsonutil.h"\n',
      "server/localdb/sqlscript.cpp": '#include "model/util/idlist.h"\n',
      "tests/support/yearbook.h": '#include "model/toets.h"\n',
    "tests/opf/object_test.cpp": '#include "model/toets.h"\n'},
     [("model/punt.cpp:2", r'"server/web/jsonutil.h": model may not include server/web \('),
      ("server/localdb/sqlscript.cpp:1", r"server/localdb may not include model/util"),
      ("tests/opf/object_test.cpp:1", r"tests/opf may not include model")]),

    ("wrong direction between sub-folders",
     {"server/web/webexchange.cpp": '#include "server/website/commwebsite.h"\n',
      "model/toets.cpp": '#include "model/toets.h"\n#include "model/undo/memento.h"\n',
      "model/util/wautils.h": '#include "model/settings/config.h"\n',
      "server/admin/carrierfield.h": '#include "server/synchro/mdlsynchro.h"\n'},
     [("server/web/webexchange.cpp:1", r"server/web may not include server/website"),
      ("model/toets.cpp:2", r"model may not include model/undo"),
      ("model/util/wautils.h:1", r"model/util may not include model/settings"),
      ("server/admin/carrierfield.h:1", r"server/admin may not include server/synchro")]),

    ("a project header written with < > or odd spacing is still checked",
     {"model/punt.cpp": '#include <server/web/jsonutil.h>\n  #  include"server/rest/restvisitor.h"\n'},
     [("model/punt.cpp:1", r"<server/web/jsonutil.h>: model may not include server/web"),
      ("model/punt.cpp:2", r'"server/rest/restvisitor.h": model may not include server/rest')]),

    ("JSON, libcurl and httplib outside their folders",
     {"model/util/idlist.cpp": "#include <nlohmann/json.hpp>\n",
      "server/localdb/datadict.cpp": "#include <nlohmann/json_fwd.hpp>\n",
      "server/website/commwebsite.cpp": "#include <curl/curl.h>\n",
      "server/web/ulvowebclient.cpp": "#include <httplib.h>\n",
      "tests/model/punt_test.cpp": '#include "support/sheet_fixture.h"\n#include <httplib.h>\n'},
     [("model/util/idlist.cpp:1", r"JSON is used only in server/web, .* not in model/util"),
      ("server/localdb/datadict.cpp:1", r"JSON is used only in .* not in server/localdb"),
      ("server/website/commwebsite.cpp:1", r"libcurl is used only in server/web, not in server/website"),
      ("server/web/ulvowebclient.cpp:1", r"httplib is used only in demo, tests/server, tests/fakesite, not in server/web"),
      ("tests/model/punt_test.cpp:2", r"httplib is used only in demo, tests/server, tests/fakesite, not in tests/model")]),

    ("Qt below the grade sheet",
     {"server/rest/restvisitor.cpp": '#include "server/rest/restvisitor.h"\n#include <QString>\n',
      "opf/log.cpp": "#include <QtCore/QDebug>\n",
      "tests/model/toets_test.cpp": '#include "support/sheet_fixture.h"\n#include <QSignalSpy>\n'},
     [("server/rest/restvisitor.cpp:2", r"<QString>: Qt is used only in gradesheet/base, .* not in server/rest"),
      ("opf/log.cpp:1", r"Qt is used only in .* not in opf"),
      ("tests/model/toets_test.cpp:2", r"Qt is used only in .* not in tests/model")]),

    ("sqlite3, libcrypt, GoogleTest and Google Benchmark outside their folders",
     {"model/scorelonstore.cpp": "#include <sqlite3.h>\n",
      "model/settings/secretstore.cpp": "#include <crypt.h>\n",
      "model/toets.cpp": "#include <gtest/gtest.h>\n",
      "tests/server/website/commwebsite_test.cpp": "#include <benchmark/benchmark.h>\n"},
     [("model/scorelonstore.cpp:1", r"sqlite3 is used only in opf, not in model"),
      ("model/settings/secretstore.cpp:1", r"libcrypt is used only in model/util, not in model/settings"),
      ("model/toets.cpp:1", r"GoogleTest is used only in tests/.* not in model"),
      ("tests/server/website/commwebsite_test.cpp:1", r"Benchmark is used only in bench, not in tests/server")]),

    ("a test reaches a higher layer through a shared helper",
     {"tests/model/sync_test.cpp": '#include <gtest/gtest.h>\n\n#include "support/website_fixture.h"\n',
      "tests/server/localdb/sqlscript_test.cpp": '#include "support/sheet_fixture.h"\n'},
     [("tests/model/sync_test.cpp:3",
       r'"support/website_fixture.h": pulls in what tests/model may not use: .*'
       r'"server/website/commwebsite.h" \(server/website, through tests/support/website_fixture.h\)'),
      ("tests/server/localdb/sqlscript_test.cpp:1",
       r'pulls in what tests/server/localdb may not use: .*"model/toets.h" \(model,')]),

    ("the fake site stays apart from the client",
     {"tests/fakesite/store.cpp": '#include "fakesite/store.h"\n#include "server/web/jsonutil.h"\n'},
     [("tests/fakesite/store.cpp:2", r"tests/fakesite may not include server/web")]),

    ("stale and folder-relative paths",
     {"model/toets.cpp": '#include "model/toets.h"\n#include "model/toetsen.h"\n',
      "server/web/webexchange.cpp": '#include "web/jsonutil.h"\n',
      "tests/support/remotebook_fixture.h": '#include "support/gone.h"\n',
      "model/settings/config.cpp": '#include "config.h"\n'},
     [("model/toets.cpp:2", r'"model/toetsen.h": names no file in the tree'),
      ("server/web/webexchange.cpp:1", r"names no file in the tree"),
      ("tests/support/remotebook_fixture.h:1", r'"support/gone.h": names no file in the tree'),
      ("model/settings/config.cpp:1",
       r'"config.h": project headers are written from the source root \("model/settings/config.h"\)')]),

    ("moc output only at the end of the source of its own header",
     {"gradesheet/base/prompts.h": "#pragma once\n",
      "gradesheet/base/prompts.cpp": '#include "gradesheet/base/prompts.h"\n#include "moc_prompts.cpp"\n',
      "gradesheet/base/guard.cpp": '#include "moc_prompts.cpp"\n'},
     [("gradesheet/base/guard.cpp:1", r'"moc_prompts.cpp": names no file in the tree')]),

    ("a folder that no rule covers",
     {"server/cache/cache.h": '#include "opf/object.h"\n',
      "tests/gui/window_test.cpp": "\n",
      "model/punt.cpp": '#include "server/cache/cache.h"\n'},
     [("server/cache/cache.h:1", r"no rule covers server/cache/"),
      ("tests/gui/window_test.cpp:1", r"no rule covers tests/gui/"),
      ("model/punt.cpp:1", r"model may not include a folder no rule covers")]),
]


def load_check(script):
    spec = importlib.util.spec_from_file_location("check_layers", script)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def exception_cases(script):
    """The exceptions kept in the script: one passes where it occurs and fails
    once it is gone from its file, so a fix also cleans the table."""
    exceptions = list(load_check(script).EXCEPTIONS)
    if not exceptions:
        return []
    path, include = exceptions[0]
    return [
        ("a kept exception passes", {path: f"#include {include}\n"}, []),
        ("a kept exception that is gone fails", {path: "\n"},
         [(path, re.escape(f"#include {include} is gone: remove it from the exceptions"))]),
    ]


def write_tree(folder, files):
    for path, text in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(script, root):
    result = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines(), result.stderr


def check_case(script, name, changes, expected):
    """The faults of this case, empty when the check did what it should."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {**CLEAN, **changes})
        code, lines, stderr = run(script, root)
    faults = []
    want_code = 1 if expected else 0
    if code != want_code:
        faults.append(f"exit code {code}, expected {want_code}")
    unmatched = list(lines)
    for location, rule in expected:
        hit = next((l for l in unmatched if l.startswith(location + ":") and re.search(rule, l)), None)
        if hit is None:
            faults.append(f"missing: {location}: ...{rule}")
        else:
            unmatched.remove(hit)
    faults += [f"unexpected: {line}" for line in unmatched]
    if faults and stderr:
        faults.append("stderr: " + stderr.strip())
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    script = os.path.abspath(argv[1])
    failed = 0
    for name, changes, expected in CASES + exception_cases(script):
        faults = check_case(script, name, changes, expected)
        print(f"{'ok' if not faults else 'FAILED'}: {name}")
        for fault in faults:
            print(f"    {fault}")
        failed += bool(faults)

    # A wrong root must not pass as a clean tree.
    with tempfile.TemporaryDirectory() as root:
        code, _, _ = run(script, root)
        ok = code == 2
        print(f"{'ok' if ok else 'FAILED'}: an empty source root is an error (exit code {code})")
        failed += not ok

    print(f"{failed} of {len(CASES) + len(exception_cases(script)) + 1} cases failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
