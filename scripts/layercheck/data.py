"""The data's side of the layers: what each template holds and what components and sources open
by name."""
import fnmatch
import json
import os
import re

from layercheck.sources import scan
from layercheck.table import TABLE, layer_name


def registered_types(root, table, files_by_folder):
    """Component type name -> the table folder whose source registers it."""
    types = {}
    pattern = re.compile(r"RegisterType\s*<[^;]*?>\s*\(\s*\"([^\"]+)\"")
    # A template file made by a maker (its "maker" key) has the maker's layer.
    makers = re.compile(r"AddTemplateMaker\s*\(\s*\"([^\"]+)\"")
    for folder, files in files_by_folder.items():
        if folder not in table.library:
            continue
        for rel in files:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                code, _ = scan(f.read())
            for m in pattern.finditer(code):
                types.setdefault(m.group(1), folder)
            for m in makers.finditer(code):
                types.setdefault("maker " + m.group(1), folder)
    return types


def code_strings(root, files_by_folder, includes):
    """Every string literal of the sources read: (file, folder, line, text)."""
    strings = []
    for folder, files in files_by_folder.items():
        for rel in files:
            src = includes.files.get(os.path.realpath(os.path.join(root, rel)))
            for line, value in src.strings if src else ():
                strings.append((rel, folder, line, value))
    return strings


def load_json(path, faults, shown):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        faults.append(f"{shown}: cannot be read as JSON ({e})")
        return None


def template_name(value, templates):
    if isinstance(value, str):
        name = value.split("#", 1)[0]
        if name in templates:
            return name
    return None


def check_data(root, table, types, code_strings, faults):
    data = os.path.join(root, "data")
    tdir = os.path.join(data, "templates")
    if not os.path.isdir(tdir):
        return 0
    templates = {}
    for dirpath, _, filenames in os.walk(tdir):
        for name in sorted(filenames):
            if name.endswith(".json"):
                path = os.path.join(dirpath, name)
                key = os.path.relpath(path, tdir)[:-5].replace(os.sep, "/")
                doc = load_json(path, faults, os.path.relpath(path, root))
                if isinstance(doc, dict):
                    templates[key] = doc
    top = len(table.layers) - 1
    unknown = set()

    def type_rank(type_name, where):
        folder = types.get(type_name)
        if folder is None:
            if (where, type_name) not in unknown:
                unknown.add((where, type_name))
                kind = "template maker" if type_name.startswith("maker ") else "component type"
                faults.append(f"{where}: uses {type_name}, a {kind} no library registers")
            return None
        return table.rank[folder]

    own = {}  # template -> (rank, why)
    resolving = set()

    def template_rank(name):
        """A template's own layer: that of the highest type on its root object."""
        if name in own:
            return own[name]
        if name in resolving:
            return (0, "it holds itself")
        resolving.add(name)
        doc = templates[name]
        best, why = 0, "its root holds no component"
        comps = doc.get("components")
        for comp in comps if isinstance(comps, list) else []:
            t = comp.get("type") if isinstance(comp, dict) else None
            r = type_rank(t, f"data/templates/{name}.json") if isinstance(t, str) else None
            if r is not None and (r > best or why.startswith("its root holds no")):
                best, why = r, f"its root's {t}"
        maker = doc.get("maker")
        if isinstance(maker, str):
            r = type_rank("maker " + maker, f"data/templates/{name}.json")
            if r is not None and (r > best or why.startswith("its root holds no")):
                best, why = r, f"its maker {maker}"
        inner = template_name(doc.get("template"), templates)
        if inner:
            r, _ = template_rank(inner)
            if r > best:
                best, why = r, f"its root, the template {inner}"
        resolving.discard(name)
        own[name] = (best, why)
        return own[name]

    def opened_ok(type_name, field):
        for t, pattern, _ in table.opens:
            if t == type_name and fnmatch.fnmatchcase(field, pattern):
                return True
        return False

    def check_opens(component, type_name, loader_rank, where, path):
        # Every string under the component that names a template is opened by its code.
        def visit(value, key):
            if isinstance(value, dict):
                for k, v in value.items():
                    visit(v, k)
            elif isinstance(value, list):
                for v in value:
                    visit(v, key)
            else:
                name = template_name(value, templates)
                if name is None or key == "type":
                    return
                r, _ = template_rank(name)
                if r > loader_rank and not opened_ok(type_name, key):
                    faults.append(
                        f"{where}: {path}: {type_name}.{key} opens {name}, of layer "
                        f"'{table.layers[r][0]}', above {type_name}'s layer "
                        f"'{table.layers[loader_rank][0]}' (or add an 'opens' line with the reason "
                        f"to {TABLE})")
        visit(component, None)

    def walk_object(obj, path, where, limit, limit_why, is_scene):
        if not isinstance(obj, dict):
            return
        name = obj.get("name") if isinstance(obj.get("name"), str) else None
        nested = template_name(obj.get("template"), templates)
        shown = name or (nested.rsplit("/", 1)[-1] if nested else "?")
        here = path + ("/" if path else "") + shown
        if nested and not is_scene:
            r, _ = template_rank(nested)
            if r > limit:
                faults.append(f"{where}: {here} is the template {nested}, of layer "
                              f"'{table.layers[r][0]}', above the template's own layer "
                              f"'{table.layers[limit][0]}' ({limit_why})")
        comps = obj.get("components")
        for comp in comps if isinstance(comps, list) else []:
            if not isinstance(comp, dict) or not isinstance(comp.get("type"), str):
                continue
            t = comp["type"]
            r = type_rank(t, where)
            if r is None:
                continue
            if not is_scene and r > limit:
                faults.append(f"{where}: {here} holds {t}, of layer '{table.layers[r][0]}', above "
                              f"the template's own layer '{table.layers[limit][0]}' ({limit_why}); "
                              f"move the type or the object to where it belongs")
            check_opens(comp, t, r, where, here)
        kids = obj.get("children")
        for child in kids if isinstance(kids, list) else []:
            walk_object(child, here, where, limit, limit_why, is_scene)

    for name in sorted(templates):
        r, why = template_rank(name)
        walk_object(templates[name], "", f"data/templates/{name}.json", r, why, False)

    sdir = os.path.join(data, "scenes")
    if os.path.isdir(sdir):
        for fname in sorted(os.listdir(sdir)):
            if not fname.endswith(".json"):
                continue
            shown = f"data/scenes/{fname}"
            doc = load_json(os.path.join(sdir, fname), faults, shown)
            objects = doc.get("objects") if isinstance(doc, dict) else None
            for obj in objects if isinstance(objects, list) else []:
                # A scene is the game's own composition (the top): what it holds is free, but
                # what its components open by name is checked against them.
                walk_object(obj, "", shown, top, "", True)

    # Templates opened by name from the code.
    for rel, folder, line, value in code_strings:
        name = template_name(value, templates)
        if name is None or folder not in table.library:
            continue
        r, _ = template_rank(name)
        if r > table.rank[folder]:
            faults.append(f"{rel}:{line}: opens the template {name}, of layer "
                          f"'{table.layers[r][0]}', above {folder}'s layer "
                          f"'{layer_name(table, folder)}'")
    return len(templates)
