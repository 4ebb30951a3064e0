// The download of the game's page: every file of the site (what the service worker keeps for
// offline play), raw and compressed as a server sends it (gzip -9, brotli 11 with a 16 MiB
// window), side by side for each build given; and for a build with precompressed copies
// (NAME.br, NAME.gz) what scripts/web-serve.py actually sends.
//   node size-bench.mjs NAME=SITE [NAME=SITE...]
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const sites = process.argv.slice(2).map((a) => {
  const at = a.indexOf('=');
  return { name: a.slice(0, at), dir: a.slice(at + 1) };
});
if (sites.length === 0) {
  console.error('usage: node size-bench.mjs NAME=SITE [NAME=SITE...]');
  process.exit(2);
}

const MiB = (n) => (n / 1048576).toFixed(2).padStart(6) + ' MiB';
const KiB = (n) => (n / 1024).toFixed(0).padStart(6) + ' KiB';

function measure(dir) {
  const rows = [];
  for (const name of readdirSync(dir).sort()) {
    if (/\.(br|gz)$/.test(name) || !statSync(join(dir, name)).isFile()) continue;
    const bytes = readFileSync(join(dir, name));
    const gz = gzipSync(bytes, { level: 9 }).length;
    const br = brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 24 },
    }).length;
    // As served: the precompressed copy when there is one and it is smaller.
    const copy = join(dir, name + '.br');
    const served = existsSync(copy) ? Math.min(statSync(copy).size, bytes.length) : Math.min(br, bytes.length);
    rows.push({ name, raw: bytes.length, gz: Math.min(gz, bytes.length), br: Math.min(br, bytes.length), served });
  }
  const total = rows.reduce((t, r) => ({ raw: t.raw + r.raw, gz: t.gz + r.gz, br: t.br + r.br, served: t.served + r.served }),
                            { raw: 0, gz: 0, br: 0, served: 0 });
  return { rows, total };
}

const all = sites.map((s) => ({ ...s, ...measure(s.dir) }));
console.log('Download of the game page, every file of the site (compressed files count at most their raw size)');
const names = [...new Set(all.flatMap((s) => s.rows.map((r) => r.name)))];
console.log(`  ${'file'.padEnd(22)}` + all.map((s) => `  ${(s.name + ' raw').padStart(10)} ${'gzip'.padStart(10)} ${'brotli'.padStart(10)}`).join(''));
for (const n of names) {
  let line = `  ${n.padEnd(22)}`;
  for (const s of all) {
    const r = s.rows.find((x) => x.name === n);
    line += r ? `  ${KiB(r.raw)} ${KiB(r.gz)} ${KiB(r.br)}` : `  ${''.padStart(32)}`;
  }
  console.log(line);
}
for (const s of all) {
  console.log(`  ${s.name}: ${MiB(s.total.raw)} raw, ${MiB(s.total.gz)} gzip, ${MiB(s.total.br)} brotli; ` +
              `as scripts/web-serve.py sends it to a browser with brotli: ${MiB(s.total.served)}`);
}
console.log(`figure web.download_brotli_mib ${(all[0].total.served / 1048576).toFixed(3)}`);
