// The page's own files must run in Internet Explorer 6 to 8: ES3 syntax, none of the later built-ins
// or DOM methods, and plain ASCII (the program reads the page in the ANSI code page).
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const acorn = require('acorn');
const { GUI, PAGES } = require('./harness');

// The folders of the pages beside the programs: the editor's, every tool window's, the floating button's and the notifier's.
const PAGE_FOLDERS = [GUI].concat(['common', 'dict', 'dictClientDic', 'welcome', 'templates', 'userGuide', 'settings',
  'promotion', 'floatingButton', 'notifier'].map((f) => path.join(PAGES, f)));

const RESERVED = new Set(('break case catch continue default delete do else finally for function if in instanceof new ' +
  'return switch this throw try typeof var void while with abstract boolean byte char class const debugger double ' +
  'enum export extends final float goto implements import int interface long native package private protected ' +
  'public short static super synchronized throws transient volatile null true false').split(' '));
// Members that Internet Explorer 8 does not have (indexOf: arrays lack it, so the page uses none).
const MISSING_MEMBERS = new Set(['addEventListener', 'removeEventListener', 'textContent', 'forEach', 'map', 'filter',
  'reduce', 'reduceRight', 'some', 'every', 'indexOf', 'lastIndexOf', 'trim', 'bind', 'keys', 'isArray', 'now',
  'querySelector', 'querySelectorAll', 'getElementsByClassName', 'classList', 'dataset', 'create', 'defineProperty']);
const MISSING_GLOBALS = new Set(['JSON', 'Promise', 'Symbol', 'Map', 'Set', 'WeakMap']);

function scripts() {
  const files = [];
  for (const folder of PAGE_FOLDERS) {
    for (const f of fs.readdirSync(folder)) if (f.endsWith('.js')) files.push(path.join(folder, f));
  }
  return files;
}

function walk(node, visit) {
  if (!node || typeof node.type !== 'string') return;
  visit(node);
  for (const key of Object.keys(node)) {
    const value = node[key];
    if (Array.isArray(value)) value.forEach((child) => walk(child, visit));
    else if (value && typeof value.type === 'string') walk(value, visit);
  }
}

function problemsOf(source) {
  const problems = [];
  let ast;
  try {
    ast = acorn.parse(source, { ecmaVersion: 3, allowReserved: false, locations: true });
  } catch (e) {
    return ['not ES3: ' + e.message];
  }
  let previous = null;
  for (const token of acorn.tokenizer(source, { ecmaVersion: 3, locations: true })) {
    if (previous && previous.type.label === ',' && token.type.label === ']') {
      problems.push('trailing comma in an array at line ' + token.loc.start.line);
    }
    previous = token;
  }
  walk(ast, (node) => {
    const line = node.loc.start.line;
    if (node.type === 'MemberExpression' && !node.computed) {
      if (RESERVED.has(node.property.name)) problems.push('reserved word as a member: .' + node.property.name + ' at line ' + line);
      if (MISSING_MEMBERS.has(node.property.name)) problems.push('missing in IE8: .' + node.property.name + ' at line ' + line);
    }
    if (node.type === 'Property' && node.key.type === 'Identifier' && RESERVED.has(node.key.name)) {
      problems.push('reserved word as a key: ' + node.key.name + ' at line ' + line);
    }
    if (node.type === 'Identifier' && MISSING_GLOBALS.has(node.name)) problems.push('missing in IE8: ' + node.name + ' at line ' + line);
  });
  return problems;
}

test('the checker itself finds what it looks for', () => {
  const cases = {
    'var a = { b: 1, };': /not ES3/,
    'let a = 1;': /not ES3/,
    'var f = () => 1;': /not ES3/,
    'var a = [1, 2, ];': /trailing comma/,
    'e.addEventListener("click", f);': /addEventListener/,
    'var t = n.textContent;': /textContent/,
    'var s = JSON.stringify(x);': /JSON/,
    'if ([1].indexOf(1) >= 0) {}': /indexOf/,
    'o.class = 1;': /reserved/,
    'var o = { default: 1 };': /reserved/,
  };
  for (const [source, expected] of Object.entries(cases)) {
    assert.match(problemsOf(source).join('\n'), expected, source);
  }
  assert.deepEqual(problemsOf('var o = { a: [1, 2] }; o.a.length;'), []);
});

test('page scripts use ES3 and only what Internet Explorer 6 to 8 offer', () => {
  const files = scripts();
  assert.ok(files.length >= 10);
  for (const file of files) {
    assert.deepEqual(problemsOf(fs.readFileSync(file, 'utf8')), [], path.basename(file));
  }
});

test('page files are ASCII and every page has the head the program puts its base element after', () => {
  let pages = 0;
  for (const folder of PAGE_FOLDERS) {
    for (const name of fs.readdirSync(folder)) {
      const bytes = fs.readFileSync(path.join(folder, name));
      const high = bytes.findIndex((b) => b > 0x7e || (b < 0x20 && b !== 0x0a && b !== 0x0d && b !== 0x09));
      assert.equal(high, -1, name + ' has a non-ASCII byte at ' + high);
      if (name.endsWith('.html')) {
        assert.ok(bytes.toString('latin1').includes('<head>'), name);
        pages++;
      }
    }
  }
  assert.ok(pages >= 11, 'pages found: ' + pages);
});
