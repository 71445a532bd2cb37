// Builds the engine's calls for a text: every word gets an id and a phrase, some phrases a colour.
function wordsOf(text) {
  const words = [];
  const pattern = /[A-Za-z']+/g;
  let m;
  while ((m = pattern.exec(text))) words.push([words.length + 1, m[0], m.index]);
  return words;
}

// colours: word text -> colour; every other word becomes a plain phrase.
function phrasesOf(words, colours) {
  return words.map(([, text, start], i) => [1024 + i, text, colours[text] || 0, start]);
}

module.exports = { wordsOf, phrasesOf };
